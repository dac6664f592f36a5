#!/usr/bin/python3
"""Writes a voice folder with a VITS-shaped ONNX model, as sherpa-onnx's
Piper voices unpack: <folder>/<name>.onnx and <folder>/tokens.txt.

  make_test_voice.py FOLDER [--sample-rate HZ] [--samples-per-token N]
                            [--heavy] [--no-metadata]

The small model (default) answers with a known signal: a 440 Hz tone at half
scale whose length is ceil(tokens * samples-per-token * length_scale), so a
test can tell the model's sound, its length and the speed it was given.

--heavy makes a model whose work resembles a Piper medium voice's decoder
(token embedding, length regulation, a HiFi-GAN-like stack of transposed
and dilated 1-D convolutions with random weights that multiply the input-
dependent data), for real-time-factor estimates. Its sound is noise.
"""
import argparse
import math
import os

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

# Piper's own symbols: pad, start, end, space, punctuation, letters and the
# IPA symbols espeak-ng writes.
SYMBOLS = ["_", "^", "$", " ", "!", "'", "(", ")", ",", "-", ".", ":", ";", "?"]
SYMBOLS += [chr(c) for c in range(ord("a"), ord("z") + 1)]
SYMBOLS += list("æçðøħŋœǀǁǂǃɐɑɒɓɔɕɖɗɘəɚɛɜɞɟɠɡɢɣɤɥɦɧɨɪɫɬɭɮɯɰɱɲɳɴɵɶɸɹɺɻɽɾʀʁʂʃʄʈʉʊʋʌʍʎʏʐʑʒʔʕʘʙʛʜʝʟʡʢʲˈˌːˑ˞βθχᵻⱱ")
SYMBOLS += ["\u0303", "\u0327", "\u032a", "\u0329", "\u032f", "\u0361", "\u0325"]


def const(name, value, dtype):
    return helper.make_node("Constant", [], [name], value=numpy_helper.from_array(np.array(value, dtype=dtype), name))


def tone_graph(sample_rate, samples_per_token):
    nodes = [
        helper.make_node("Shape", ["input"], ["in_shape"]),
        const("one_idx", 1, np.int64),
        helper.make_node("Gather", ["in_shape", "one_idx"], ["n_tokens"], axis=0),
        helper.make_node("Cast", ["n_tokens"], ["n_tokens_f"], to=TensorProto.FLOAT),
        helper.make_node("Gather", ["scales", "one_idx"], ["length_scale"], axis=0),
        const("spt", float(samples_per_token), np.float32),
        helper.make_node("Mul", ["n_tokens_f", "spt"], ["len_a"]),
        helper.make_node("Mul", ["len_a", "length_scale"], ["len_b"]),
        helper.make_node("Ceil", ["len_b"], ["len_c"]),
        helper.make_node("Cast", ["len_c"], ["n_samples"], to=TensorProto.INT64),
        const("zero_i", 0, np.int64),
        const("one_i", 1, np.int64),
        helper.make_node("Range", ["zero_i", "n_samples", "one_i"], ["index"]),
        helper.make_node("Cast", ["index"], ["index_f"], to=TensorProto.FLOAT),
        const("omega", 2.0 * math.pi * 440.0 / sample_rate, np.float32),
        helper.make_node("Mul", ["index_f", "omega"], ["phase"]),
        helper.make_node("Sin", ["phase"], ["wave"]),
        const("half", 0.5, np.float32),
        helper.make_node("Mul", ["wave", "half"], ["loud"]),
        # input_lengths takes part (times zero), as it does in a real voice.
        helper.make_node("Cast", ["input_lengths"], ["lengths_f"], to=TensorProto.FLOAT),
        helper.make_node("ReduceSum", ["lengths_f"], ["lengths_sum"], keepdims=0),
        const("zero_f", 0.0, np.float32),
        helper.make_node("Mul", ["lengths_sum", "zero_f"], ["nothing"]),
        helper.make_node("Add", ["loud", "nothing"], ["signal"]),
        const("out_shape", [1, 1, -1], np.int64),
        helper.make_node("Reshape", ["signal", "out_shape"], ["output"]),
    ]
    return nodes, []


def heavy_graph(vocabulary):
    """Piper medium's decoder shape: hidden 192, upsample initial channel
    512, upsample rates 8,8,2,2 (kernels 16,16,4,4), resblock kernels 3,7,11
    with dilations 1,3,5; about 3 frames of 256 samples per token (blanks between
    phonemes included), about 70 ms per phoneme."""
    rng = np.random.default_rng(1)
    inits = []
    nodes = []
    counter = [0]

    def weight(shape, scale):
        counter[0] += 1
        name = "w%d" % counter[0]
        inits.append(numpy_helper.from_array((rng.standard_normal(shape) * scale).astype(np.float32), name))
        return name

    def fresh(prefix):
        counter[0] += 1
        return "%s%d" % (prefix, counter[0])

    def conv(x, cin, cout, k, dilation=1):
        w = weight((cout, cin, k), 1.0 / math.sqrt(cin * k))
        b = weight((cout,), 0.01)
        y = fresh("conv")
        pad = dilation * (k - 1) // 2
        nodes.append(helper.make_node("Conv", [x, w, b], [y], dilations=[dilation], pads=[pad, pad], kernel_shape=[k]))
        return y

    def leaky(x):
        y = fresh("lrelu")
        nodes.append(helper.make_node("LeakyRelu", [x], [y], alpha=0.1))
        return y

    def add(a, b):
        y = fresh("add")
        nodes.append(helper.make_node("Add", [a, b], [y]))
        return y

    emb = weight((vocabulary, 192), 0.3)
    nodes += [
        helper.make_node("Gather", [emb, "input"], ["embedded"], axis=0),      # [1,N,192]
        helper.make_node("Transpose", ["embedded"], ["channels_first"], perm=[0, 2, 1]),  # [1,192,N]
        # Length regulation: frames per token from length_scale (3 at 1.0).
        const("one_idx", 1, np.int64),
        helper.make_node("Gather", ["scales", "one_idx"], ["length_scale"], axis=0),
        const("frames_per_token", 3.0, np.float32),
        helper.make_node("Mul", ["length_scale", "frames_per_token"], ["time_scale"]),
        const("one_f", [1.0], np.float32),
        const("shape1", [1], np.int64),
        helper.make_node("Reshape", ["time_scale", "shape1"], ["time_scale1"]),
        helper.make_node("Concat", ["one_f", "one_f", "time_scale1"], ["resize_scales"], axis=0),
        helper.make_node("Resize", ["channels_first", "", "resize_scales"], ["frames"], mode="nearest"),
    ]
    x = conv("frames", 192, 512, 7)
    channels = 512
    for rate, kernel in ((8, 16), (8, 16), (2, 4), (2, 4)):
        x = leaky(x)
        out = channels // 2
        w = weight((channels, out, kernel), 1.0 / math.sqrt(channels * kernel))
        b = weight((out,), 0.01)
        y = fresh("up")
        pad = (kernel - rate) // 2
        nodes.append(helper.make_node("ConvTranspose", [x, w, b], [y], strides=[rate], pads=[pad, pad],
                                      kernel_shape=[kernel]))
        x = y
        channels = out
        branches = []
        for k in (3, 7, 11):
            h = x
            for d in (1, 3, 5):
                t = conv(leaky(h), channels, channels, k, d)
                t = conv(leaky(t), channels, channels, k, 1)
                h = add(h, t)
            branches.append(h)
        total = add(add(branches[0], branches[1]), branches[2])
        third = fresh("third")
        nodes.append(const(third + "_c", 1.0 / 3.0, np.float32))
        y = fresh("mean")
        nodes.append(helper.make_node("Mul", [total, third + "_c"], [y]))
        x = y
    x = conv(leaky(x), channels, 1, 7)
    nodes.append(helper.make_node("Tanh", [x], ["tanh_out"]))
    # input_lengths takes part (times zero), as it does in a real voice.
    nodes += [
        helper.make_node("Cast", ["input_lengths"], ["lengths_f"], to=TensorProto.FLOAT),
        helper.make_node("ReduceSum", ["lengths_f"], ["lengths_sum"], keepdims=0),
        const("zero_f", 0.0, np.float32),
        helper.make_node("Mul", ["lengths_sum", "zero_f"], ["nothing"]),
        helper.make_node("Add", ["tanh_out", "nothing"], ["output"]),
    ]
    return nodes, inits


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--name", default="test-voice")
    parser.add_argument("--sample-rate", type=int, default=16000)
    parser.add_argument("--samples-per-token", type=int, default=800)
    parser.add_argument("--heavy", action="store_true")
    parser.add_argument("--no-metadata", action="store_true")
    args = parser.parse_args()

    if args.heavy:
        nodes, inits = heavy_graph(len(SYMBOLS))
    else:
        nodes, inits = tone_graph(args.sample_rate, args.samples_per_token)
    graph = helper.make_graph(
        nodes, "vits",
        [helper.make_tensor_value_info("input", TensorProto.INT64, [1, "N"]),
         helper.make_tensor_value_info("input_lengths", TensorProto.INT64, [1]),
         helper.make_tensor_value_info("scales", TensorProto.FLOAT, [3])],
        [helper.make_tensor_value_info("output", TensorProto.FLOAT, [1, 1, "T"])],
        initializer=inits)
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", 13)], producer_name="vocarn-tests")
    model.ir_version = 8
    if not args.no_metadata:
        meta = {"model_type": "vits", "comment": "piper", "sample_rate": str(args.sample_rate),
                "n_speakers": "1", "language": "English", "voice": "en-us", "add_blank": "1",
                "punctuation": ";:,.!?¡¿—…\"«»“” "}
        for k, v in meta.items():
            entry = model.metadata_props.add()
            entry.key = k
            entry.value = v
    onnx.checker.check_model(model)
    os.makedirs(args.folder, exist_ok=True)
    onnx.save(model, os.path.join(args.folder, args.name + ".onnx"))
    with open(os.path.join(args.folder, "tokens.txt"), "w", encoding="utf-8") as f:
        for i, s in enumerate(SYMBOLS):
            f.write("%s %d\n" % (s, i))


if __name__ == "__main__":
    main()
