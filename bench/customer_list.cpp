// The customer tab over a large client: grouping 20,000 customers with Chinese
// and Latin names by name, contact and state, and one search keystroke over them
// (the 99th percentile of the keystrokes of typed prefixes, in milliseconds).
#include "Classes/Login/CustomerDataModel.h"
#include "Classes/Customer/CustomerInfoList.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

namespace {

// Each entry of kSurnames and kGiven is one Chinese character, three bytes in UTF-8, so these
// names begin outside the ASCII letters that kLatin starts with.
const char* kSurnames[] = {"\u5F20", "\u738B", "\u674E", "\u8D75", "\u9648",
                           "\u5218", "\u6768", "\u9EC4", "\u5468", "\u5434"};
const char* kGiven[] = {"\u4F1F", "\u82B3", "\u5A1C", "\u654F", "\u9759",
                        "\u5F3A", "\u78CA", "\u519B", "\u6D0B", "\u52C7"};
const char* kLatin[] = {"Acme", "Berg", "Crown", "Delta", "Echo", "Fjord", "Globe", "Harbour", "Iris", "Juniper"};
// The empty entry gives some customers a state cell with no text, so grouping by state meets that
// case beside Latin and Chinese names.
const char* kStates[] = {"Beijing", "\u5E7F\u4E1C", "Zhejiang", "\u6C5F\u82CF", "Shanghai", "Ontario", "", "Texas"};

std::shared_ptr<customer_attribute_cell_Entity> cell(const std::string& name, const std::string& value) {
    auto c = std::make_shared<customer_attribute_cell_Entity>();
    c->fieldName = name;
    c->attributeValue = value;
    return c;
}

// The fixed seed gives every run of one build the same customers. Adding, removing or reordering a
// pick call shifts all later draws, so timings from before and after such a change cover different
// data.
std::shared_ptr<CustomerDataModel> bigClient() {
    std::mt19937 random(42);
    // Taking the list by reference keeps its array type, which std::size needs; a decayed pointer
    // would not compile.
    auto pick = [&](auto& list) { return std::string(list[random() % std::size(list)]); };
    CustomerListStructure customers;
    for (int id = 1; id <= 20000; ++id) {
        auto e = std::make_shared<CustomerListEntry>();
        const bool chinese = id % 2 == 0;
        // Only Latin names carry the id, as in "Acme Berg 7", and so are unique. The 10,000
        // Chinese names come from 10 * 10 * 10 = 1,000 combinations, so many customers share one.
        e->customer_name = chinese ? pick(kSurnames) + pick(kGiven) + pick(kGiven) + "\u516C\u53F8"
                                   : pick(kLatin) + " " + pick(kLatin) + " " + std::to_string(id);
        e->customer_publish = 1;
        // The id makes longer phone prefixes narrower: "555 19" begins the numbers of ids 19,
        // 190-199, 1900-1999 and 19000-19999, 1,111 customers.
        e->attribute = {cell("Phone", "555 " + std::to_string(id)), cell("State/Province/Region", pick(kStates))};
        auto a = std::make_shared<vantorel_customer_address_Entity>();
        a->customerAddress = std::to_string(id % 300) + " Main Street";
        a->customerCity = pick(kLatin) + "ville";
        e->address = {a};
        // Even ids get one contact and odd ids two, 30,000 in all; both contacts of an odd id have
        // the same email.
        for (int k = 0; k < 1 + id % 2; ++k) {
            auto c = std::make_shared<vantorel_customer_contact_entity>();
            c->first_name = chinese ? pick(kGiven) : pick(kLatin);
            c->last_name = chinese ? pick(kSurnames) : pick(kLatin);
            c->email = "c" + std::to_string(id) + "@example.com";
            e->contact.push_back(c);
        }
        customers[id] = e;
    }
    auto model = std::make_shared<CustomerDataModel>();
    model->setCustomerInfoDic(std::move(customers));
    return model;
}

// The model is built once, on the first call, and shared by both benchmarks. They call this before
// their timed loops, so building it is not measured.
const std::shared_ptr<CustomerDataModel>& client() {
    static auto model = bigClient();
    return model;
}

void BM_GroupCustomers(benchmark::State& state) {
    // The argument is the enumerator's number; the label below treats whatever is neither ByName
    // nor ByContact as by state.
    const auto mode = static_cast<CustomerGrouping>(state.range(0));
    const auto& persons = client()->allSearchPersonList();
    for (auto _ : state) {
        auto groups = groupCustomers(persons, mode);
        benchmark::DoNotOptimize(groups);
    }
    state.SetLabel(mode == CustomerGrouping::ByName      ? "by name"
                   : mode == CustomerGrouping::ByContact ? "by contact"
                                                         : "by state");
}
BENCHMARK(BM_GroupCustomers)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Each iteration types the prefixes of a few search texts, one search per keystroke.
void BM_SearchKeystroke(benchmark::State& state) {
    const auto& model = client();
    // Prefixes are cut by bytes, not characters: the Chinese text has six bytes, so four of its
    // six prefixes end inside a character. One iteration makes 7 + 6 + 6 + 6 + 11 + 3 = 39
    // searches.
    const std::vector<std::string> typed = {"harbour", "\u5F20\u4F1F", "555 19", "c1234@", "main street", "zzz"};
    std::vector<double> keystrokes;
    for (auto _ : state) {
        for (const auto& text : typed) {
            for (std::size_t n = 1; n <= text.size(); ++n) {
                const auto begin = std::chrono::steady_clock::now();
                auto found = model->customerSearch(text.substr(0, n));
                benchmark::DoNotOptimize(found);
                // The elapsed time is computed before push_back runs, so growth of the vector is
                // not counted in a keystroke.
                keystrokes.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
            }
        }
    }
    std::sort(keystrokes.begin(), keystrokes.end());
    // The index needs the sorted order. With the 39 samples of one iteration it is 39 * 99 / 100 =
    // 38, the slowest keystroke; with 390 it is 386.
    state.counters["p99_ms"] = keystrokes[std::min(keystrokes.size() - 1, keystrokes.size() * 99 / 100)];
    state.counters["median_ms"] = keystrokes[keystrokes.size() / 2];
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
