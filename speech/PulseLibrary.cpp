// PulseAudio's client library, opened on first use (see
// common/LoadedLibrary.h): when the sound output is made. By then the
// start-up warm-up has usually loaded it already, as a dependency of
// libespeak-ng, off the window's thread.
#include <common/LoadedLibrary.h>

#include <pulse/pulseaudio.h>

namespace
{

#define VOCARN_PULSE_FUNCTIONS(X)                                                                                      \
    X(pa_threaded_mainloop_new)                                                                                        \
    X(pa_threaded_mainloop_free)                                                                                       \
    X(pa_threaded_mainloop_set_name)                                                                                   \
    X(pa_threaded_mainloop_start)                                                                                      \
    X(pa_threaded_mainloop_stop)                                                                                       \
    X(pa_threaded_mainloop_lock)                                                                                       \
    X(pa_threaded_mainloop_unlock)                                                                                     \
    X(pa_threaded_mainloop_wait)                                                                                       \
    X(pa_threaded_mainloop_signal)                                                                                     \
    X(pa_threaded_mainloop_get_api)                                                                                    \
    X(pa_context_new)                                                                                                  \
    X(pa_context_connect)                                                                                              \
    X(pa_context_disconnect)                                                                                           \
    X(pa_context_get_state)                                                                                            \
    X(pa_context_set_state_callback)                                                                                   \
    X(pa_context_unref)                                                                                                \
    X(pa_context_rttime_new)                                                                                           \
    X(pa_context_rttime_restart)                                                                                       \
    X(pa_stream_new)                                                                                                   \
    X(pa_stream_connect_playback)                                                                                      \
    X(pa_stream_disconnect)                                                                                            \
    X(pa_stream_unref)                                                                                                 \
    X(pa_stream_get_state)                                                                                             \
    X(pa_stream_set_state_callback)                                                                                    \
    X(pa_stream_set_write_callback)                                                                                    \
    X(pa_stream_writable_size)                                                                                         \
    X(pa_stream_write)                                                                                                 \
    X(pa_stream_cork)                                                                                                  \
    X(pa_stream_flush)                                                                                                 \
    X(pa_stream_drain)                                                                                                 \
    X(pa_stream_trigger)                                                                                               \
    X(pa_stream_get_latency)                                                                                           \
    X(pa_stream_get_timing_info)                                                                                       \
    X(pa_stream_update_timing_info)                                                                                    \
    X(pa_operation_unref)                                                                                              \
    X(pa_bytes_to_usec)                                                                                                \
    X(pa_usec_to_bytes)                                                                                                \
    X(pa_gettimeofday)                                                                                                 \
    X(pa_timeval_add)                                                                                                  \
    X(pa_rtclock_now)

struct PulseFunctions {
    VOCARN_PULSE_FUNCTIONS(VOCARN_LOADED_SLOT)
};

// Null when the library is missing or lacks a function: no main loop is
// made (pa_threaded_mainloop_new answers null) and the sound output stays
// unavailable, as without a sound server.
const PulseFunctions *pulse()
{
    static const PulseFunctions *const table = loadTable<PulseFunctions>(
        VOCARN_PULSE_SONAME, "sound output",
        [](LoadedLibrary &library, PulseFunctions &functions) { VOCARN_PULSE_FUNCTIONS(VOCARN_LOADED_RESOLVE) });
    return table;
}

} // namespace

VOCARN_LOADED_FUNCTION(pulse(), pa_threaded_mainloop *, pa_threaded_mainloop_new, (), ())
VOCARN_LOADED_FUNCTION(pulse(), void, pa_threaded_mainloop_free, (pa_threaded_mainloop * m), (m))
VOCARN_LOADED_FUNCTION(pulse(), void, pa_threaded_mainloop_set_name, (pa_threaded_mainloop * m, const char *name),
                       (m, name))
VOCARN_LOADED_FUNCTION(pulse(), int, pa_threaded_mainloop_start, (pa_threaded_mainloop * m), (m))
VOCARN_LOADED_FUNCTION(pulse(), void, pa_threaded_mainloop_stop, (pa_threaded_mainloop * m), (m))
VOCARN_LOADED_FUNCTION(pulse(), void, pa_threaded_mainloop_lock, (pa_threaded_mainloop * m), (m))
VOCARN_LOADED_FUNCTION(pulse(), void, pa_threaded_mainloop_unlock, (pa_threaded_mainloop * m), (m))
VOCARN_LOADED_FUNCTION(pulse(), void, pa_threaded_mainloop_wait, (pa_threaded_mainloop * m), (m))
VOCARN_LOADED_FUNCTION(pulse(), void, pa_threaded_mainloop_signal, (pa_threaded_mainloop * m, int wait_for_accept),
                       (m, wait_for_accept))
VOCARN_LOADED_FUNCTION(pulse(), pa_mainloop_api *, pa_threaded_mainloop_get_api, (pa_threaded_mainloop * m), (m))
VOCARN_LOADED_FUNCTION(pulse(), pa_context *, pa_context_new, (pa_mainloop_api * mainloop, const char *name),
                       (mainloop, name))
VOCARN_LOADED_FUNCTION(pulse(), int, pa_context_connect,
                       (pa_context * c, const char *server, pa_context_flags_t flags, const pa_spawn_api *api),
                       (c, server, flags, api))
VOCARN_LOADED_FUNCTION(pulse(), void, pa_context_disconnect, (pa_context * c), (c))
VOCARN_LOADED_FUNCTION(pulse(), pa_context_state_t, pa_context_get_state, (const pa_context *c), (c))
VOCARN_LOADED_FUNCTION(pulse(), void, pa_context_set_state_callback,
                       (pa_context * c, pa_context_notify_cb_t cb, void *userdata), (c, cb, userdata))
VOCARN_LOADED_FUNCTION(pulse(), void, pa_context_unref, (pa_context * c), (c))
VOCARN_LOADED_FUNCTION(pulse(), pa_time_event *, pa_context_rttime_new,
                       (const pa_context *c, pa_usec_t usec, pa_time_event_cb_t cb, void *userdata),
                       (c, usec, cb, userdata))
VOCARN_LOADED_FUNCTION(pulse(), void, pa_context_rttime_restart,
                       (const pa_context *c, pa_time_event *e, pa_usec_t usec), (c, e, usec))
VOCARN_LOADED_FUNCTION(pulse(), pa_stream *, pa_stream_new,
                       (pa_context * c, const char *name, const pa_sample_spec *ss, const pa_channel_map *map),
                       (c, name, ss, map))
VOCARN_LOADED_FUNCTION(pulse(), int, pa_stream_connect_playback,
                       (pa_stream * s, const char *dev, const pa_buffer_attr *attr, pa_stream_flags_t flags,
                        const pa_cvolume *volume, pa_stream *sync_stream),
                       (s, dev, attr, flags, volume, sync_stream))
VOCARN_LOADED_FUNCTION(pulse(), int, pa_stream_disconnect, (pa_stream * s), (s))
VOCARN_LOADED_FUNCTION(pulse(), void, pa_stream_unref, (pa_stream * s), (s))
VOCARN_LOADED_FUNCTION(pulse(), pa_stream_state_t, pa_stream_get_state, (const pa_stream *p), (p))
VOCARN_LOADED_FUNCTION(pulse(), void, pa_stream_set_state_callback,
                       (pa_stream * s, pa_stream_notify_cb_t cb, void *userdata), (s, cb, userdata))
VOCARN_LOADED_FUNCTION(pulse(), void, pa_stream_set_write_callback,
                       (pa_stream * p, pa_stream_request_cb_t cb, void *userdata), (p, cb, userdata))
VOCARN_LOADED_FUNCTION(pulse(), size_t, pa_stream_writable_size, (const pa_stream *p), (p))
VOCARN_LOADED_FUNCTION(pulse(), int, pa_stream_write,
                       (pa_stream * p, const void *data, size_t nbytes, pa_free_cb_t free_cb, int64_t offset,
                        pa_seek_mode_t seek),
                       (p, data, nbytes, free_cb, offset, seek))
VOCARN_LOADED_FUNCTION(pulse(), pa_operation *, pa_stream_cork,
                       (pa_stream * s, int b, pa_stream_success_cb_t cb, void *userdata), (s, b, cb, userdata))
VOCARN_LOADED_FUNCTION(pulse(), pa_operation *, pa_stream_flush,
                       (pa_stream * s, pa_stream_success_cb_t cb, void *userdata), (s, cb, userdata))
VOCARN_LOADED_FUNCTION(pulse(), pa_operation *, pa_stream_drain,
                       (pa_stream * s, pa_stream_success_cb_t cb, void *userdata), (s, cb, userdata))
VOCARN_LOADED_FUNCTION(pulse(), pa_operation *, pa_stream_trigger,
                       (pa_stream * s, pa_stream_success_cb_t cb, void *userdata), (s, cb, userdata))
VOCARN_LOADED_FUNCTION(pulse(), int, pa_stream_get_latency, (pa_stream * s, pa_usec_t *r_usec, int *negative),
                       (s, r_usec, negative))
VOCARN_LOADED_FUNCTION(pulse(), const pa_timing_info *, pa_stream_get_timing_info, (pa_stream * s), (s))
VOCARN_LOADED_FUNCTION(pulse(), pa_operation *, pa_stream_update_timing_info,
                       (pa_stream * p, pa_stream_success_cb_t cb, void *userdata), (p, cb, userdata))
VOCARN_LOADED_FUNCTION(pulse(), void, pa_operation_unref, (pa_operation * o), (o))
VOCARN_LOADED_FUNCTION(pulse(), pa_usec_t, pa_bytes_to_usec, (uint64_t length, const pa_sample_spec *format),
                       (length, format))
VOCARN_LOADED_FUNCTION(pulse(), size_t, pa_usec_to_bytes, (pa_usec_t t, const pa_sample_spec *format), (t, format))
VOCARN_LOADED_FUNCTION(pulse(), struct timeval *, pa_gettimeofday, (struct timeval * tv), (tv))
VOCARN_LOADED_FUNCTION(pulse(), struct timeval *, pa_timeval_add, (struct timeval * tv, pa_usec_t v), (tv, v))
VOCARN_LOADED_FUNCTION(pulse(), pa_usec_t, pa_rtclock_now, (), ())
