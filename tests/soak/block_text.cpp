/*
 * Turns one block's process data into text, in a fixed order: sizes and outputs, context,
 * parameter queues with their points, then events. Missing parts are written out as missing
 * instead of being left out, because a null list or context is itself part of the input that has
 * to be rebuilt. The data is only read, through the same SDK interfaces a processor uses.
 */
#include "block_text.h"

#include <sstream>

#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

namespace riser::test {

using namespace Steinberg;
using namespace Steinberg::Vst;

std::string describeBlock(const ProcessData& data) {
  std::ostringstream out;
  // 17 significant digits are enough to read a double back as exactly the same value.
  out.precision(17);
  out << "numSamples " << data.numSamples << ", sample size " << (data.symbolicSampleSize == kSample32 ? 32 : 64)
      << ", outputs " << data.numOutputs << (data.outputs == nullptr ? " (none)" : "")
      << (data.outputParameterChanges == nullptr ? ", no output changes" : "") << "\n";
  if (const ProcessContext* c = data.processContext) {
    // The state is a set of flags and therefore printed in hex. The stream keeps that mode, so
    // std::dec has to follow or the time signature would come out in hex as well.
    out << "context: state 0x" << std::hex << c->state << std::dec << ", tempo " << c->tempo << ", time signature "
        << c->timeSigNumerator << "/" << c->timeSigDenominator << "\n";
  } else {
    out << "no context\n";
  }
  if (IParameterChanges* changes = data.inputParameterChanges) {
    for (int32 q = 0; q < changes->getParameterCount(); ++q) {
      IParamValueQueue* queue = changes->getParameterData(q);
      // A list can count a queue and still return null for it. The entry keeps its number in the
      // text, so the later queues stay at their true index.
      if (queue == nullptr) {
        out << "queue " << q << ": missing\n";
        continue;
      }
      out << "queue " << q << ": id " << queue->getParameterId() << ":";
      for (int32 i = 0; i < queue->getPointCount(); ++i) {
        int32 offset = 0;
        ParamValue value = 0.0;
        if (queue->getPoint(i, offset, value) != kResultOk) break;
        out << " (" << offset << ", " << value << ")";
      }
      out << "\n";
    }
  } else {
    out << "no input changes\n";
  }
  if (IEventList* events = data.inputEvents) {
    for (int32 i = 0; i < events->getEventCount(); ++i) {
      Event e{};
      if (events->getEvent(i, e) != kResultOk) break;
      out << "event " << i << ": type " << e.type << ", bus " << e.busIndex << ", offset " << e.sampleOffset;
      // The event's data is a union, so the type decides which member may be read. Other types
      // show only the common fields.
      if (e.type == Event::kNoteOnEvent) {
        out << ", note-on pitch " << e.noteOn.pitch << " velocity " << e.noteOn.velocity << " id " << e.noteOn.noteId;
      } else if (e.type == Event::kNoteOffEvent) {
        out << ", note-off pitch " << e.noteOff.pitch << " id " << e.noteOff.noteId;
      }
      out << "\n";
    }
  } else {
    out << "no events\n";
  }
  return out.str();
}

}  // namespace riser::test
