/*
 * Converts the output level from decibels to gain, through the cache.
 */
#include "dsp/output.h"

namespace riser {

double outputLevel(double outputDb, OutputCache& cache) { return cache.outputDb(outputDb); }

}  // namespace riser
