#include "sim/step_plan.h"

#include <algorithm>
#include <stdexcept>

namespace {

std::uint32_t indexOf(const Particle* end, std::span<const Particle> particles) {
    // Compared as addresses, so that a pointer from elsewhere never becomes an index.
    const auto address = reinterpret_cast<std::uintptr_t>(end);
    const auto first = reinterpret_cast<std::uintptr_t>(particles.data());
    const std::uintptr_t offset = address - first;
    if (address < first || offset >= particles.size_bytes() || offset % sizeof(Particle) != 0) {
        throw std::invalid_argument("a spring's end is not one of the stepped particles");
    }
    return static_cast<std::uint32_t>(offset / sizeof(Particle));
}

}  // namespace

StepPlan buildStepPlan(std::span<const Particle> particles, std::span<const Spring> springs) {
    constexpr std::uint32_t kUntouched = UINT32_MAX;
    const std::size_t n = particles.size();
    const std::size_t blocks = (springs.size() + StepPlan::kBlock - 1) / StepPlan::kBlock;
    StepPlan plan;
    plan.particles = particles.data();
    plan.particleCount = n;
    plan.springCount = springs.size();

    // Each end's index and each particle's number of terms, first and last block.
    std::vector<std::uint32_t> endIndex(2 * springs.size());
    std::vector<std::uint32_t> firstBlock(n, kUntouched), lastBlock(n, kUntouched);
    std::vector<std::uint32_t> touchOrder;  // particles by their first term
    plan.particleSlots.assign(n, {0, 0});
    for (std::size_t i = 0; i < springs.size(); ++i) {
        endIndex[2 * i] = indexOf(springs[i].particleA, particles);
        endIndex[2 * i + 1] = indexOf(springs[i].particleB, particles);
        for (int end = 0; end < 2; ++end) {
            const std::uint32_t p = endIndex[2 * i + end];
            if (plan.particleSlots[p].count++ == 0) {
                firstBlock[p] = static_cast<std::uint32_t>(i / StepPlan::kBlock);
                touchOrder.push_back(p);
            }
            lastBlock[p] = static_cast<std::uint32_t>(i / StepPlan::kBlock);
        }
    }

    // Runs laid out end to end in the order particles are first touched;
    // the ring must hold the span from the oldest run still gathering to the
    // newest one, at the widest point.
    std::vector<std::size_t> linearFirst(n, 0);
    std::size_t cursor = 0, allocated = 0, oldest = 0, ring = 1, longest = 0;
    for (std::uint32_t p : touchOrder) {
        linearFirst[p] = cursor;
        cursor += plan.particleSlots[p].count;
        longest = std::max<std::size_t>(longest, plan.particleSlots[p].count);
    }
    std::size_t allocatedEnd = 0;
    for (std::uint32_t b = 0; b < blocks; ++b) {
        while (allocated < touchOrder.size() && firstBlock[touchOrder[allocated]] <= b) {
            allocatedEnd += plan.particleSlots[touchOrder[allocated++]].count;
        }
        while (oldest < allocated && lastBlock[touchOrder[oldest]] < b) ++oldest;
        if (oldest < allocated) {
            ring = std::max(ring, allocatedEnd - linearFirst[touchOrder[oldest]]);
        }
    }
    for (std::uint32_t p : touchOrder) {
        plan.particleSlots[p].first = static_cast<std::uint32_t>(linearFirst[p] % ring);
    }
    plan.scratch = static_cast<std::uint32_t>(ring + longest);
    plan.recordCount = ring + longest + 1;

    // Each spring's slots, in spring order within each particle's run.
    const std::size_t padded = (springs.size() + 3) / 4 * 4;
    plan.ends.resize(padded);
    plan.slots.resize(padded);
    std::vector<std::uint32_t> taken(n, 0);
    for (std::size_t i = 0; i < springs.size(); ++i) {
        plan.ends[i] = {springs[i].particleA, springs[i].particleB};
        const std::uint32_t a = endIndex[2 * i], b = endIndex[2 * i + 1];
        plan.slots[i].a = plan.particleSlots[a].first + taken[a]++;
        plan.slots[i].b = plan.particleSlots[b].first + taken[b]++;
    }
    for (std::size_t i = springs.size(); i < padded; ++i) {
        plan.ends[i] = plan.ends[springs.size() - 1];
        plan.slots[i] = {plan.scratch, plan.scratch};
    }

    // Advanced block by block; within a block by number of terms, so that the
    // folds' loop counts repeat and their ends are predicted.
    plan.advancedEnd.assign(blocks + 1, 0);
    for (std::size_t p = 0; p < n; ++p) {
        ++plan.advancedEnd[lastBlock[p] == kUntouched ? blocks : lastBlock[p]];
    }
    std::uint32_t total = 0;
    for (std::uint32_t& end : plan.advancedEnd) {
        const std::uint32_t count = end;
        end = total;  // the block's first entry for now
        total += count;
    }
    plan.advanced.resize(n);
    for (std::size_t p = 0; p < n; ++p) {
        std::uint32_t& next = plan.advancedEnd[lastBlock[p] == kUntouched ? blocks : lastBlock[p]];
        plan.advanced[next++] = static_cast<std::uint32_t>(p);
    }
    for (std::size_t b = 0; b < blocks; ++b) {
        std::stable_sort(plan.advanced.begin() + (b == 0 ? 0 : plan.advancedEnd[b - 1]),
                         plan.advanced.begin() + plan.advancedEnd[b],
                         [&](std::uint32_t p, std::uint32_t q) {
                             return plan.particleSlots[p].count < plan.particleSlots[q].count;
                         });
    }
    return plan;
}
