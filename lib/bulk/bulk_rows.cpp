// The checks and the thread split shared by the bulk conversions.

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "bulk_internal.h"

namespace celkit::bulk_detail {

namespace {

// Whether two arrays share any element (empty ones share none).
bool overlap(std::span<const double> a, std::span<const double> b) {
  if (a.empty() || b.empty()) return false;
  const auto a0 = reinterpret_cast<std::uintptr_t>(a.data()), b0 = reinterpret_cast<std::uintptr_t>(b.data());
  return a0 < b0 + b.size_bytes() && b0 < a0 + a.size_bytes();
}

}  // namespace

void check_rows(std::span<const double> rows, std::span<double> out) {
  if (rows.size() % 6 != 0) throw std::invalid_argument("celkit: the input is not rows of six values");
  if (out.size() != rows.size())
    throw std::invalid_argument("celkit: the output does not hold as many rows as the input");
  check_aliasing(rows, out);
}

void check_rows(std::span<const double> rows, std::span<double> out, std::span<const double> gm) {
  check_rows(rows, out);
  if (gm.size() != rows.size() / 6) throw std::invalid_argument("celkit: gm does not hold one value per row");
  if (overlap(gm, out)) throw std::invalid_argument("celkit: the output overlaps gm");
}

void check_aliasing(std::span<const double> in, std::span<double> out) {
  if (overlap(in, out) && !(in.data() == out.data() && in.size() == out.size()))
    throw std::invalid_argument("celkit: the output overlaps the input without being the same array");
}

void for_chunks(std::size_t n, unsigned threads, const std::function<void(std::size_t, std::size_t)>& work) {
  std::size_t count = threads != 0 ? threads : std::max(1U, std::thread::hardware_concurrency());
  // A thread costs some tens of microseconds to start: give each at least a few blocks.
  constexpr std::size_t kLeastRows = 64 * kBlock;
  count = std::min(count, std::max<std::size_t>(1, n / kLeastRows));
  if (count <= 1) {
    work(0, n);
    return;
  }
  // Chunks of whole blocks, so that every block but the last is full.
  const std::size_t per = (n / count + kBlock) / kBlock * kBlock;
  std::size_t begin = per;
  {
    std::vector<std::jthread> helpers;
    helpers.reserve(count - 1);
    try {
      for (; begin < n; begin += per) {
        const std::size_t end = std::min(n, begin + per);
        helpers.emplace_back([&work, begin, end] { work(begin, end); });
      }
    } catch (const std::system_error&) {
      // No further thread to be had: the calling thread converts the rest below.
    }
    work(0, std::min(n, per));
    if (begin < n) work(begin, n);
  }  // the helpers join here
}

void convert_rows(BlockConverter convert_block, std::span<const double> in, std::span<double> out, const double* gm,
                  std::size_t gm_stride, unsigned threads) {
  for_chunks(in.size() / 6, threads, [&](std::size_t begin, std::size_t end) {
    for (std::size_t first = begin; first < end; first += kBlock) {
      convert_block(&in[6 * first], &out[6 * first], gm + first * gm_stride, gm_stride, std::min(kBlock, end - first));
    }
  });
}

}  // namespace celkit::bulk_detail
