/*
 * Stands in for the file system with maps in memory. A call is logged before anything else
 * happens, so a refused or throwing one still shows in ops(). A throw fault comes next, before
 * files or handles change. createNew hands out the handle that write, flush and close look up in
 * open_; flush marks the path, and replace uses both records to notice a move made too early.
 */
#include "fake_file_operations.h"

#include <new>

namespace riser::test {

std::vector<FileOp> FakeFileOperations::ops() const {
  std::vector<FileOp> result;
  for (const FileCall& call : calls) result.push_back(call.op);
  return result;
}

bool FakeFileOperations::faulted(FileOp op, Fault fault) const {
  const auto it = faults.find(op);
  return it != faults.end() && it->second == fault;
}

void FakeFileOperations::throwIfAsked(FileOp op) const {
  if (faulted(op, Fault::kThrow)) throw std::bad_alloc();
}

std::uint32_t FakeFileOperations::currentProcessId() {
  calls.push_back({FileOp::kProcessId, {}, {}});
  throwIfAsked(FileOp::kProcessId);
  return kProcessId;
}

CreateResult FakeFileOperations::createNew(const std::filesystem::path& path, FileHandle& handle) {
  calls.push_back({FileOp::kCreate, path, {}});
  throwIfAsked(FileOp::kCreate);
  // A leftover is planted under whatever name is asked for, so with leftoverNames at 2 the first
  // two tries return kNameTaken and a third, under a new name, can succeed.
  if (leftoverNames > 0) {
    --leftoverNames;
    files[path] = kLeftoverBytes;
  }
  if (files.count(path) != 0) return CreateResult::kNameTaken;
  if (faulted(FileOp::kCreate, Fault::kFail)) return CreateResult::kFailed;
  files[path] = {};
  handle = nextHandle_++;
  open_[handle] = path;
  return CreateResult::kCreated;
}

bool FakeFileOperations::write(FileHandle handle, std::span<const std::uint8_t> data, std::size_t& written) {
  calls.push_back({FileOp::kWrite, {}, {}, data.size()});
  throwIfAsked(FileOp::kWrite);
  written = 0;
  const auto it = open_.find(handle);
  if (it == open_.end() || faulted(FileOp::kWrite, Fault::kFail)) return false;
  // Half is rounded down: 5 bytes offered give 2 written, and 1 byte gives 0 with a result of
  // true.
  written = faulted(FileOp::kWrite, Fault::kShort) ? data.size() / 2 : data.size();
  std::vector<std::uint8_t>& file = files[it->second];
  file.insert(file.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(written));
  return true;
}

bool FakeFileOperations::flush(FileHandle handle) {
  calls.push_back({FileOp::kFlush, {}, {}});
  throwIfAsked(FileOp::kFlush);
  const auto it = open_.find(handle);
  if (it == open_.end() || faulted(FileOp::kFlush, Fault::kFail)) return false;
  flushed_.insert(it->second);
  return true;
}

bool FakeFileOperations::close(FileHandle handle) {
  calls.push_back({FileOp::kClose, {}, {}});
  throwIfAsked(FileOp::kClose);
  // Erasing comes before the fault test so that a failed close still gives up the handle; a thrown
  // one keeps it open.
  const bool known = open_.erase(handle) != 0;
  return known && !faulted(FileOp::kClose, Fault::kFail);
}

ReplaceResult FakeFileOperations::replace(const std::filesystem::path& from, const std::filesystem::path& to) {
  calls.push_back({FileOp::kReplace, from, to});
  throwIfAsked(FileOp::kReplace);
  if (faulted(FileOp::kReplace, Fault::kFail)) return ReplaceResult::kFailed;
  if (busyReplaces > 0) {
    --busyReplaces;
    return ReplaceResult::kBusy;
  }
  const auto it = files.find(from);
  if (it == files.end()) return ReplaceResult::kFailed;
  // An early move is flagged, not refused, so a test can check the flag afterwards.
  for (const auto& entry : open_)
    if (entry.second == from) replacedUnfinishedFile = true;
  if (flushed_.count(from) == 0) replacedUnfinishedFile = true;
  std::vector<std::uint8_t> bytes = std::move(it->second);
  files.erase(it);
  files[to] = std::move(bytes);
  return ReplaceResult::kReplaced;
}

// Logs the wait and returns at once; a fault set for kPause has no effect.
void FakeFileOperations::pause(std::chrono::milliseconds duration) {
  FileCall call{FileOp::kPause, {}, {}};
  call.wait = duration;
  calls.push_back(call);
}

bool FakeFileOperations::remove(const std::filesystem::path& path) {
  calls.push_back({FileOp::kRemove, path, {}});
  throwIfAsked(FileOp::kRemove);
  if (faulted(FileOp::kRemove, Fault::kFail)) return false;
  return files.erase(path) != 0;
}

}  // namespace riser::test
