// Decoding of a large product-table reply, as a full sync of a big catalogue gets it.
#include "Classes/Network/RequestSyncAllTable.h"

#include <benchmark/benchmark.h>

using nlohmann::json;

namespace {

// Builds the reply text for products numbered from 1, each with one attribute and one image
// record, plus 50 categories whatever the count. Values mix strings and numbers, even within one
// parent list, so the decoder has to handle both.
std::string productReply(int products) {
    json list = json::array(), categories = json::array();
    for (int p = 1; p <= products; ++p) {
        list.push_back(
            {{"productID", std::to_string(p)},
             {"productSKU", "SKU-" + std::to_string(p)},
             {"productName", "Product " + std::to_string(p)},
             {"productDesc", std::string(200, 'd')},
             {"publish", 1},
             {"productTag", "red,oak"},
             {"price", "99.50"},
             {"currency", "USD"},
             {"discountStartDate", 0},
             {"discountEndDate", 1800000000},
             {"relatedSKUList", "SKU-1,SKU-2"},
             {"attributes", json::array({{{"attributeId", p}, {"attributeFieldsId", 1}, {"attributeValue", "S,M,L"}}})},
             {"productParentList", json::array({1, "2"})},
             {"images",
              json::array({{{"imageID", p}, {"keyID", p}, {"thumbAddress", "t.jpg"}, {"fullAddress", "f.jpg"}}})}});
    }
    for (int c = 1; c <= 50; ++c) categories.push_back({{"categoryID", c}, {"categoryName", "Category"}});
    // The content array is positional: products first, categories second, then four empty tables.
    json reply = {
        {"results", json::array({{{"status", "200"}}})},
        {"content", json::array({list, categories, json::array(), json::array(), json::array(), json::array()})}};
    return reply.dump();
}

void BM_DecodeProductTables(benchmark::State& state) {
    const std::string body = productReply(static_cast<int>(state.range(0)));
    RequestSyncAllTable request;
    for (auto _ : state) {
        // The false turns exceptions off, so malformed text would give a discarded value instead
        // of a throw. Parsing is timed together with decoding, and has to be repeated because the
        // next line moves the document away.
        auto answer = json::parse(body, nullptr, false);
        auto reply = request.RequestDecode(std::optional<json>(std::move(answer)));
        benchmark::DoNotOptimize(reply);
    }
    // Counts products, not replies: ten iterations at 1000 products make 10,000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DecodeProductTables)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
