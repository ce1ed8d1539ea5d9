// bench-deps: tavo_reflection jsoncpp_lib
// Our JSON reader (the tree builder and the in-place reader) beside jsoncpp and
// RapidJSON (DOM and in-situ) on the same generated documents: configuration-
// sized texts, records of 1 to 64 MB, and a megabyte nested 4 and 500 deep.
// Both of ours, and RapidJSON in-situ, copy the text before each read (they
// change it); the throughput counts the document's bytes.

#include <benchmark/benchmark.h>
#include <json/json.h>
#include <rapidjson/document.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"

namespace {

struct Document {
    const char* name;
    std::string text;
};

std::string RequestDescription() {
    return R"({"url":"https://api.example.invalid","path":"/v2/spinboard/claim",)"
           R"("params":{"sessionId":"b6f0c2d4-7a51-4e8e-9a4c-0d1f2e3a4b5c","boardId":12,"slot":3,)"
           R"("clientTime":1734420000,"locale":"en_US"},"channel":"VX_CLAIM_SPINBOARD_REWARD","timeout":30})";
}

std::string ClientConfiguration() {
    std::string text = "{\n  // feature switches\n  \"throttles\": {\n";
    for (int i = 0; i < 40; ++i) {
        text += "    \"feature_" + std::to_string(i) + "\": " + (i % 3 == 0 ? "true" : "false") + ",\n";
    }
    text += "    \"last\": true\n  },\n  \"tournaments\": [\n";
    for (int i = 0; i < 12; ++i) {
        text += "    { \"id\": " + std::to_string(1000 + i) + ", \"name\": \"Weekly Cup " + std::to_string(i) +
                "\", \"entryFee\": " + std::to_string(50 * i) + ", \"prizeScale\": 1." + std::to_string(i) +
                ", \"rewards\": [100, 50, 25, 10] },\n";
    }
    text += "    { \"id\": 0, \"name\": \"none\" }\n  ]\n}\n";
    return text;
}

std::string StoreConfiguration() {
    std::string text = "[";
    for (int i = 0; i < 25; ++i) {
        if (i != 0) text += ",";
        text += R"({"sku":"com.example.gold_)" + std::to_string(i) + R"(","price":)" + std::to_string(i) +
                R"(.99,"currency1":)" + std::to_string(i * 120) +
                R"(,"title":"Pile of Gold \u2014 Offer","tags":["sale","new"],"visible":true,"badge":null})";
    }
    return text + "]";
}

// One record of the large documents: nested objects, arrays, escapes and numbers.
void AppendRecord(std::string& text, int i) {
    text += "{\"id\":";
    text += std::to_string(i);
    text += ",\"uid\":\"player-";
    text += std::to_string(i * 7919);
    text += "\",\"score\":";
    text += std::to_string(i * 1.25);
    text += ",\"xp\":";
    text += std::to_string(i * 100003LL);
    text += ",\"name\":\"Gr\\u00fcn \\\"";
    text += std::to_string(i);
    text += "\\\" \\ud83d\\ude00\",\"flags\":[true,false,null],\"stats\":{\"games\":";
    text += std::to_string(i % 500);
    text += ",\"ratio\":0.";
    text += std::to_string(i % 1000);
    text += ",\"history\":[1,2,3,4,5,6,7,8]}}";
}

// Records up to about `bytes` bytes.
std::string RecordsDocument(size_t bytes) {
    std::string text = "{\"records\":[";
    for (int i = 0; text.size() < bytes; ++i) {
        if (i != 0) text += ',';
        AppendRecord(text, i);
    }
    text += "]}";
    return text;
}

// About `bytes` bytes of chains `depth` objects deep (the root array counts as
// one level): each level holds a few members of its own and the next level.
std::string NestedDocument(size_t bytes, int depth) {
    std::string text = "[";
    for (int chain = 0; text.size() < bytes; ++chain) {
        if (chain != 0) text += ',';
        for (int level = 1; level < depth; ++level) {
            text += "{\"level\":" + std::to_string(level) + ",\"tag\":\"chain-" + std::to_string(chain) +
                    "\",\"weight\":0." + std::to_string(level % 97) + ",\"next\":";
        }
        text += "null";
        text.append(static_cast<size_t>(depth - 1), '}');
    }
    return text + "]";
}

constexpr size_t kMegabyte = 1024 * 1024;

const std::vector<Document>& Documents() {
    static const std::vector<Document> documents = {
        {"request", RequestDescription()},
        {"2KB config", ClientConfiguration()},
        {"store_config", StoreConfiguration()},
        {"1MB", RecordsDocument(kMegabyte)},
        {"2MB", RecordsDocument(2 * kMegabyte)},
        {"4MB", RecordsDocument(4 * kMegabyte)},
        {"8MB", RecordsDocument(8 * kMegabyte)},
        {"16MB", RecordsDocument(16 * kMegabyte)},
        {"64MB", RecordsDocument(64 * kMegabyte)},
        {"1MB depth 4", NestedDocument(kMegabyte, 4)},
        {"1MB depth 500", NestedDocument(kMegabyte, 500)},
    };
    return documents;
}

// A tree of jsoncpp's is millions of small blocks, which once freed wait in the
// C library's lists until the next request of a kilobyte or more merges them
// all: in a whole run, after the 64 MB document, that request was RapidJSON's
// first round on the request description, and took 0.6 s. Each benchmark makes
// one before its rounds, so that none pays for blocks another one freed.
void MergeFreedBlocks()
{
    void* block = std::malloc(64 * 1024);
    benchmark::DoNotOptimize(block);
    std::free(block);
}

// Past 32 MiB the C library maps a block afresh and unmaps it when it is
// freed, and it gives the top of its heap back once that is large: a round
// then pays the kernel for the first touch of every page of its tree (of 16
// MB and more here, at a size that depends on how a reader cuts its tree into
// blocks), where the rounds of a smaller document reuse what the round before
// freed. So that every reader is measured on its own work at every size, the
// benchmark keeps what it frees, unless BENCH_JSON_FRESH_MEMORY=1 asks for the
// library's usual policy.
const bool kKeepsFreedMemory = [] {
    const char* fresh = std::getenv("BENCH_JSON_FRESH_MEMORY");
    if (fresh != nullptr && std::strcmp(fresh, "1") == 0)
        return false;
    return mallopt(M_MMAP_MAX, 0) == 1 && mallopt(M_TRIM_THRESHOLD, -1) == 1;
}();

void SetCounters(benchmark::State& state, const Document& document) {
    state.SetLabel(std::string(document.name) + " (" + std::to_string(document.text.size()) + " bytes)" +
                   (kKeepsFreedMemory ? "" : ", fresh memory"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(document.text.size()));
}

// Runs a round (true when it read the document) untimed once, then the timed
// ones: a benchmark's first round may need more memory than the process has
// held so far and pay for its fresh pages, and a round longer than a
// measurement's half second is measured alone. The blocks the untimed round
// freed are merged, as those of the benchmark before it were.
template <typename Round>
void RunRounds(benchmark::State& state, const Document& document, Round round)
{
    if (!round()) {
        state.SkipWithError("parse failed");
        return;
    }
    MergeFreedBlocks();
    for (auto _ : state) {
        if (!round())
            state.SkipWithError("parse failed");
    }
    SetCounters(state, document);
}

// Into a building tree: strings are copied into the tree's pool. The reader
// changes the text it reads, so each round starts from a fresh copy.
void BM_TavoParse(benchmark::State& state) {
    const Document& document = Documents()[static_cast<size_t>(state.range(0))];
    MergeFreedBlocks();
    std::vector<char> text(document.text.size());
    Tavo::JsonReader reader;
    RunRounds(state, document, [&] {
        std::memcpy(text.data(), document.text.data(), text.size());
        Tavo::StructuredData tree;
        const bool ok = reader.Parse(text.data(), text.data() + text.size(), tree, nullptr);
        benchmark::DoNotOptimize(tree.GetNodeCount());
        return ok;
    });
}

// In place inside the tree's own pool, as whole-file reads do: no string is copied.
void BM_TavoParseInPlace(benchmark::State& state) {
    const Document& document = Documents()[static_cast<size_t>(state.range(0))];
    MergeFreedBlocks();
    Tavo::JsonReader reader;
    RunRounds(state, document, [&] {
        Tavo::StructuredData tree;
        tree.ResetForLoad();
        char* pool = tree.PreparePoolForLoad(document.text.size());
        std::memcpy(pool, document.text.data(), document.text.size());
        const bool ok = reader.Parse(pool, pool + document.text.size(), tree, nullptr);
        benchmark::DoNotOptimize(tree.GetNodeCount());
        return ok;
    });
}

void BM_JsonCppParse(benchmark::State& state) {
    const Document& document = Documents()[static_cast<size_t>(state.range(0))];
    MergeFreedBlocks();
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    const char* begin = document.text.data();
    const char* end = begin + document.text.size();
    RunRounds(state, document, [&] {
        Json::Value root;
        std::string errors;
        const bool ok = reader->parse(begin, end, &root, &errors);
        benchmark::DoNotOptimize(root.size());
        return ok;
    });
}

// RapidJSON's tree, with comments allowed as ours are.
void BM_RapidJsonDom(benchmark::State& state) {
    const Document& document = Documents()[static_cast<size_t>(state.range(0))];
    MergeFreedBlocks();
    RunRounds(state, document, [&] {
        rapidjson::Document tree;
        tree.Parse<rapidjson::kParseCommentsFlag>(document.text.data(), document.text.size());
        benchmark::DoNotOptimize(tree.IsObject());
        return !tree.HasParseError();
    });
}

// RapidJSON decoding strings inside the text, from a fresh copy each round.
void BM_RapidJsonInSitu(benchmark::State& state) {
    const Document& document = Documents()[static_cast<size_t>(state.range(0))];
    MergeFreedBlocks();
    std::vector<char> text(document.text.size() + 1);
    RunRounds(state, document, [&] {
        std::memcpy(text.data(), document.text.data(), document.text.size());
        text.back() = '\0';
        rapidjson::Document tree;
        tree.ParseInsitu<rapidjson::kParseCommentsFlag>(text.data());
        benchmark::DoNotOptimize(tree.IsObject());
        return !tree.HasParseError();
    });
}

constexpr int kDocumentCount = 11;
BENCHMARK(BM_TavoParse)->DenseRange(0, kDocumentCount - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TavoParseInPlace)->DenseRange(0, kDocumentCount - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JsonCppParse)->DenseRange(0, kDocumentCount - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RapidJsonDom)->DenseRange(0, kDocumentCount - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RapidJsonInSitu)->DenseRange(0, kDocumentCount - 1)->Unit(benchmark::kMicrosecond);

}  // namespace
