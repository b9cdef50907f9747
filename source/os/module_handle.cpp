/*
 * Holds one unlocked pointer that must be stored before other threads read it.
 */
#include "os/module_handle.h"

namespace riser {
namespace {

void* gModuleHandle = nullptr;

}  // namespace

void setModuleHandle(void* handle) { gModuleHandle = handle; }
void* moduleHandle() { return gModuleHandle; }

}  // namespace riser
