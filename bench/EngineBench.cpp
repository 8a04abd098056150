// The engine's own cost per exchange, with the port and the hooks in memory:
// a request framed and written, its reply checked and decoded.
#include <benchmark/benchmark.h>

#include "protocol/Comm.h"
#include "protocol/Frame.h"

namespace {

// Counts the bytes the engine writes instead of sending them, and always reports connected.
struct MemoryPort : ILinkPort {
    std::size_t bytes = 0;
    bool Connected() const override { return true; }
    void PortWrite(const std::string& frame) override { bytes += frame.size(); }
};

struct NoHooks : IEngineHooks {
    void SetStatusText(const std::string&) override {}
    void SetCommLed(bool) override {}
    void SetTimeoutTimer(bool) override {}
    void ShowWarning(const std::string&) override {}
    void RestoreCursor() override {}
    // The continuation runs at once, so a pause costs nothing in the timing.
    void StartPause(int, std::function<void()> then) override { then(); }
};

void BM_SetExchange(benchmark::State& state) {
    MemoryPort port;
    NoHooks hooks;
    TComm comm(port, hooks);
    const std::string reply = Frame::BuildReply('R', "SET0046000");
    for (auto _ : state) {
        // Each pass sends again and sets AwaitData by hand before it feeds the reply, so every
        // iteration times one full exchange from the same state.
        comm.SendData.Command = "SET";
        comm.SendCommand("SET", "004");
        comm.LinkState = AwaitData;
        comm.HandleChunk(reply);
        benchmark::DoNotOptimize(comm.ReadData.Data);
    }
    // One exchange counts as one item.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetExchange);

void BM_SplitStatusExchange(benchmark::State& state) {
    MemoryPort port;
    NoHooks hooks;
    TComm comm(port, hooks);
    const std::string reply = Frame::BuildReply('R', "STSP 11RUN");
    // The reply is cut after its sixth byte, so the engine must join the two chunks before it can
    // check the frame.
    const std::string first = reply.substr(0, 6), rest = reply.substr(6);
    for (auto _ : state) {
        comm.SendData.Command = "STS";
        comm.SendCommand("STS", "");
        comm.LinkState = AwaitData;
        comm.HandleChunk(first);
        comm.HandleChunk(rest);
        benchmark::DoNotOptimize(comm.CommError);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SplitStatusExchange);

void BM_BuildRequest(benchmark::State& state) {
    // DoNotOptimize keeps the built frame, so the build cannot be dropped as unused.
    for (auto _ : state) benchmark::DoNotOptimize(Frame::BuildRequest("STR", "0046000"));
}
BENCHMARK(BM_BuildRequest);

}  // namespace
