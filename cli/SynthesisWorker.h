#pragma once

// The worker side of SynthesisPool: reads frames from standard input,
// speaks each text with the voice object into standard output, until its
// input ends. Needs a QCoreApplication. Returns the exit status.
int runSynthesisWorker();
