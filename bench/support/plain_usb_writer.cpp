// SPDX-License-Identifier: GPL-3.0-or-later
#include "plain_usb_writer.h"

#include "bench_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {
namespace {

// Writes a whole job to the cutter through a single libusb transfer that is refilled and submitted
// again until the data is used up. Writer carries the state between the completion callback and
// the event loop: the callback moves offset on and either submits the next chunk itself or sets
// completed for the loop to do so. Errors set failed and done, which ends the loop.
[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "plain USB writer: %s\n", what);
  std::exit(1);
}

struct Writer {
  const std::vector<unsigned char>* data;
  std::size_t chunk;
  bool fromCallback;
  std::size_t offset = 0;
  bool done = false;
  bool failed = false;
  bool completed = false;  // a completion that the loop is to follow up
  std::vector<unsigned char> buffer;

  void SubmitNext(libusb_transfer* transfer) {
    // With chunks of 4096, 10000 bytes go out as 4096, 4096 and 1808. An empty job still submits
    // one transfer, of length 0, whose completion sets done.
    const std::size_t n = std::min(chunk, data->size() - offset);
    std::memcpy(buffer.data(), data->data() + offset, n);
    transfer->length = int(n);
    // A transfer that was not submitted brings no completion, so done must be set here or the loop
    // would never end.
    if (libusb_submit_transfer(transfer) != 0) failed = done = true;
  }
};

void LIBUSB_CALL TransferDone(libusb_transfer* transfer) {
  auto* writer = static_cast<Writer*>(transfer->user_data);
  if (transfer->status != LIBUSB_TRANSFER_COMPLETED) {
    writer->failed = writer->done = true;
    return;
  }
  writer->offset += std::size_t(transfer->actual_length);
  if (writer->offset >= writer->data->size()) {
    writer->done = true;
  } else if (writer->fromCallback) {
    writer->SubmitNext(transfer);
  } else {
    writer->completed = true;
  }
}

}  // namespace

UsbRun WritePlainUsb(libusb_context* context, const std::vector<unsigned char>& data, std::size_t chunk,
                          bool fromCallback) {
  const double cpu = ThreadCpuSeconds();
  const auto start = Clock::now();
  libusb_device_handle* handle = libusb_open_device_with_vid_pid(context, 0x0B75, 0x0302);
  if (!handle) Fail("cannot open the cutter");
  if (libusb_claim_interface(handle, 0) != 0) Fail("cannot claim the cutter's interface");

  Writer writer{&data, chunk, fromCallback, 0, false, false, false, std::vector<unsigned char>(chunk)};
  libusb_transfer* transfer = libusb_alloc_transfer(0);
  // The length of 0 is replaced by SubmitNext. The 5000 ms limit makes a stuck write complete with
  // an error status instead of holding the loop forever.
  libusb_fill_bulk_transfer(transfer, handle, 0x01, writer.buffer.data(), 0, &TransferDone, &writer, 5000);
  writer.SubmitNext(transfer);
  int completed = 0;
  while (!writer.done) {
    timeval tv{1, 0};
    libusb_handle_events_timeout_completed(context, &tv, &completed);
    if (writer.completed) {
      writer.completed = false;
      writer.SubmitNext(transfer);
    }
  }
  // done is set only when nothing is in flight, so the transfer can be freed and the buffer may
  // go.
  libusb_free_transfer(transfer);
  libusb_release_interface(handle, 0);
  libusb_close(handle);
  const UsbRun run{Seconds(Clock::now() - start), ThreadCpuSeconds() - cpu};
  if (writer.failed) Fail("a transfer failed");
  return run;
}

}  // namespace bench
