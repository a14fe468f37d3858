/*
 * Feeds hand-built server answers to request objects and checks which reply type and fields come
 * back, with no network traffic. Most tests follow one path: answer() wraps JSON content with a
 * status, RequestDecode turns it into a reply behind a base pointer, and a dynamic cast proves the
 * concrete type before its fields are read. The id tests instead look at the number a
 * RequestDownload takes when it is constructed. That counter is shared by the whole process, so
 * they compare ids relative to each other, except where a child process gives a fresh count.
 */
#include "Classes/Network/RequestDownload.h"
#include "Classes/Network/RequestDownloadFinish.h"
#include "Classes/Network/RequestSyncDataFinish.h"
#include "Classes/Network/RequestUploadCustomer.h"
#include "Classes/Network/RequestUploadQuoteOrder.h"
#include "tests/messages/ReplyDecoding.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

using nlohmann::json;
using messagetest::answer;

namespace {

TEST(AcknowledgementDecode, SyncFinishedNamesItsPartWhateverTheStatus) {
    RequestSyncDataFinish request;
    request.tableType = "file";
    // The last entry is an empty optional, so decoding also runs with no answer at all; the part
    // name must then come from the request.
    for (const std::optional<json>& a : {std::optional<json>(answer(json::object())),
                                         std::optional<json>(answer(json::object(), "207")), std::optional<json>()}) {
        auto reply = std::dynamic_pointer_cast<SyncDataFinishRst>(request.RequestDecode(a));
        ASSERT_NE(reply, nullptr);
        EXPECT_EQ(reply->tableType, "file");
    }
}

// The reply type is the one RequestSyncDataFinish gives, but tableType stays unset here, so a
// reader of SyncDataFinishRst must allow for its absence.
TEST(AcknowledgementDecode, FileFinishedCarriesTheStatusOnly) {
    RequestDownloadFinish request;
    auto reply = std::dynamic_pointer_cast<SyncDataFinishRst>(request.RequestDecode(answer(json::object())));
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->status, "200");
    EXPECT_EQ(reply->tableType, std::nullopt);
}

TEST(UploadDecode, QuoteUploadIsAPlainReply) {
    RequestUploadQuoteOrder request;
    auto reply = request.RequestDecode(answer(json::object(), "101"));
    // typeid on a reference to a polymorphic object yields its dynamic type, so a subclass fails
    // this check where a dynamic cast would accept it.
    const NetBaseRst& decoded = *reply;
    EXPECT_EQ(typeid(decoded), typeid(NetBaseRst));
    EXPECT_EQ(reply->status, "101");
}

TEST(UploadDecode, CustomerUploadMapsLocalIdsEvenUnderALockStatus) {
    // The text "skipped" stands where an object is expected: the list size of 1 checked below
    // shows that such an entry is dropped without losing its neighbours.
    const json content = json::parse(R"({
        "vantorel_customer": [ {"customerId": 57, "preId": -1}, "skipped" ],
        "vantorel_customer_address": [ {"preId": -2, "customerId": 57, "id": 8, "city": "Shanghai"} ],
        "vantorel_customer_attribute": [ {"preId": -3, "attributeId": 30, "customerId": 57, "attributeFieldsId": 20,
                                          "attributeValue": "VIP"} ],
        "vantorel_customer_contact": [ {"preId": -4, "customerId": 57, "contactId": 9, "firstName": "Li"} ]
    })");
    RequestUploadCustomer request;
    auto reply = std::dynamic_pointer_cast<SubmitCustomerRst>(request.RequestDecode(answer(content, "207")));
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->status, "207");
    ASSERT_EQ(reply->customerArry.size(), 1u);
    EXPECT_EQ(reply->customerArry[0]->customer_id, 57);
    EXPECT_EQ(reply->customerArry[0]->pid, -1);

    ASSERT_EQ(reply->customerAddress.size(), 1u);
    const auto& address = *reply->customerAddress[0];
    EXPECT_EQ(address.pID, -2);
    EXPECT_EQ(address.customerId, 57);
    EXPECT_EQ(address.indexId, 8);
    EXPECT_EQ(address.customerCity, "Shanghai");
    EXPECT_EQ(address.customerAddress, ""); // address texts default to the empty text

    ASSERT_EQ(reply->customerAttributes.size(), 1u);
    const auto& attribute = *reply->customerAttributes[0];
    EXPECT_EQ(attribute.pID, -3);
    EXPECT_EQ(attribute.attribute_id, 30);
    EXPECT_EQ(attribute.customer_id, 57);
    EXPECT_EQ(attribute.attribute_fields_id, 20);
    EXPECT_EQ(attribute.attribute_value, "VIP");

    ASSERT_EQ(reply->customerContacts.size(), 1u);
    const auto& contact = *reply->customerContacts[0];
    EXPECT_EQ(contact.pID, -4);
    EXPECT_EQ(contact.customerID, 57);
    EXPECT_EQ(contact.contactID, 9);
    EXPECT_EQ(contact.first_name, "Li");
    EXPECT_EQ(contact.last_name, std::nullopt); // contact texts of an upload reply stay absent
}

TEST(UploadDecode, CustomerUploadWithoutObjectContentHasEmptyLists) {
    RequestUploadCustomer request;
    // Three shapes without usable content: results that are an array, no answer, and an answer
    // that has no status either. Each must still give a SubmitCustomerRst, so callers can walk the
    // lists without a null check.
    for (const std::optional<json>& a : {std::optional<json>(answer(json::array())), std::optional<json>(),
                                         std::optional<json>(json{{"results", json::array()}})}) {
        auto reply = std::dynamic_pointer_cast<SubmitCustomerRst>(request.RequestDecode(a));
        ASSERT_NE(reply, nullptr);
        EXPECT_TRUE(reply->customerArry.empty());
        EXPECT_TRUE(reply->customerContacts.empty());
    }
}

TEST(DownloadRequestIds, EveryRequestOfTheRunGetsTheNextIdUnderConcurrency) {
    RequestDownload first;
    RequestDownload second;
    EXPECT_EQ(second.downloadId, first.downloadId + 1);

    constexpr int threads = 8, perThread = 200;
    std::vector<std::vector<int>> ids(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&ids, t] {
            // Each thread appends only to its own inner list, and the outer vector got its full
            // size before the threads started, so no lock is needed.
            for (int i = 0; i < perThread; ++i) ids[t].push_back(RequestDownload().downloadId);
        });
    for (auto& w : workers) w.join();
    std::set<int> all;
    for (const auto& list : ids) all.insert(list.begin(), list.end());
    // The set drops duplicates, so 8 * 200 = 1600 entries mean no id was given twice. Together
    // with the lowest and highest id below, this also proves there are no gaps.
    EXPECT_EQ(all.size(), static_cast<std::size_t>(threads * perThread));
    EXPECT_EQ(*all.begin(), second.downloadId + 1);
    EXPECT_EQ(*all.rbegin(), second.downloadId + threads * perThread);
}

TEST(DownloadRequestIds, TheFirstRequestOfARunGetsOne) {
    // A fresh process, so that no earlier request of this program took an id.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in a child process, so its result can only come back as the exit code: 0 when
    // the ids were 1 and 2.
    EXPECT_EXIT(
        {
            RequestDownload a;
            RequestDownload b;
            std::exit(a.downloadId == 1 && b.downloadId == 2 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(DownloadDecode, TransferOutcomes) {
    RequestDownload request;
    for (const char* status : {"200", "404", "999"}) {
        auto reply = std::dynamic_pointer_cast<DownloadRst>(request.RequestDecode(answer(json::object(), status)));
        ASSERT_NE(reply, nullptr);
        EXPECT_EQ(reply->status, status);
    }
}

} // namespace
