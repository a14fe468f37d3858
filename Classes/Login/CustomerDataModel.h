#pragma once

#include "Classes/Network/NetworkRecDelegate.h"
#include "Classes/Network/RequestUploadCustomer.h"
#include "Database/CustomerModel.h"
#include "Database/CustomerPerson.h"
#include "Platform/UI/AlertView.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Posted when a customer upload ended; its userInfo is a bool, true when the
// server took the customers ("200"). Not posted for a locked account.
inline constexpr const char* kUploadCustomerRespond = "UPLOADCUSTOMERRESPOND";

// The in-memory copy of every customer of the logged-in client, read by the
// customer and quote screens. It never writes customer rows: the screens write
// through the data store and ask it to reload. It also uploads the customers
// made on the device (520) and re-keys them to the server's ids. Main thread only.
class CustomerDataModel : public NetworkRecDelegate, private ui::AlertViewDelegate {
public:
    // Made on first use under a lock, loaded from the client's database.
    static std::shared_ptr<CustomerDataModel> sharedInstance();
    // Dropped at logout; the next use reads the database of the client then logged in.
    static void freeInstance();

    // Reads every published customer (the hidden ones only when all are to be
    // shown) and the published attribute fields.
    void reloadCustomerData();

    const CustomerListStructure& customerInfoDic() const { return customerInfoDic_; }
    void setCustomerInfoDic(CustomerListStructure customers);
    // A customer entry of the cache as the lists and searches pass it around.
    static std::shared_ptr<PersonInfo> personFromEntry(int customerId, const CustomerListEntry& entry);
    const std::vector<std::shared_ptr<PersonInfo>>& allSearchPersonList() const { return allSearchPersonList_; }
    const CustomerAttributeCellList& allAttributes() const { return allAttributes_; }

    // Customers whose name, shown attribute values, addresses or contacts hold
    // the text, ignoring case.
    std::vector<std::shared_ptr<PersonInfo>> customerSearch(const std::optional<std::string>& text) const;
    // Contacts whose own fields, joined first and last name, or customer hold the text.
    std::vector<std::shared_ptr<ContactMode>> customerSearchByContact(const std::optional<std::string>& text) const;

    // The hidden mark of a cached entry, after the database was written.
    void updateCustomerInfoDic(int customerId, int hidden);
    // "Address", "City", "State/Province/Region", "Zip Code" of the default
    // address (else of the attributes of those names), and "Phone", "Bank
    // Account", "Active" of the attributes; absent keys have no source.
    std::map<std::string, std::string> getDefaultAddressByCustomer(int customerId) const;
    // Customers made on the device that a quote order uses.
    std::vector<int> allLocalCustomers() const;

    // Uploads one customer made on the device. Refused (false, nothing sent)
    // for a customer the database does not hold or while an upload is under way.
    bool submitCustomer(int customerId);
    // Uploads every customer made on the device that a quote order uses, hidden
    // ones included; refused while an upload is under way.
    bool submitAllLocalCustomer();
    // The upload text of those customers: customers, addresses, attributes and contacts.
    std::string getCustomerInfoById(const std::vector<int>& customerIds) const;
    bool submitCustomerInfo(const std::string& text);
    bool isUploading() const { return uploading_; }

    std::int32_t ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply) override;

    static constexpr int kRelogin101AlertTag = 1000;

private:
    // The keys of getDefaultAddressByCustomer() from a customer's addresses and attribute cells.
    static std::map<std::string, std::string> defaultAddressOf(const CustomerAddressList& addresses,
                                                               const CustomerAttributeCellList& attributes);
    void clickedButtonAtIndex(ui::AlertView* alert, int buttonIndex) override;
    void uploadFinished(const NetBaseRst& reply);
    // The server's ids in place of the local ones, in every table at once; false
    // (and nothing changed) when the database refuses any of them.
    static bool reKeyUploadedCustomers(const SubmitCustomerRst& uploaded);
    // Every published customer, hidden ones too: the upload never depends on what the list shows.
    CustomerListStructure uploadableCustomers() const;

    // Lower-cased copies of the searched fields of one person, made when the
    // cache is filled so that a keystroke only compares.
    struct PersonSearchText {
        std::vector<std::string> customerWide; // name, attribute values, address fields
        struct Contact {
            std::vector<std::string> fields;
            std::optional<std::string> firstLast, lastFirst; // both names given
        };
        std::vector<Contact> contacts;
    };
    static PersonSearchText searchTextOf(const PersonInfo& person);

    bool uploading_ = false;
    CustomerListStructure customerInfoDic_;
    std::vector<PersonSearchText> searchTexts_; // one per person of allSearchPersonList_
    std::string allSearchText_;                 // every person's lowered fields, each after a zero byte
    std::vector<std::size_t> searchTextStart_;  // where each person's part begins; one more at the end
    std::vector<std::shared_ptr<PersonInfo>> allSearchPersonList_;
    CustomerAttributeCellList allAttributes_;
};
