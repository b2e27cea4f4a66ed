// DNS-SD advertising through the Avahi daemon, from Avahi's own thread.
// Every callback runs on that thread; Start and the destructor take its
// lock while they touch the client.
#include <sys/socket.h>

#include <iostream>

#include <avahi-client/client.h>
#include <avahi-client/publish.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/thread-watch.h>

#include "dnssd_advertiser.h"

namespace {

// Keeps one service entry published through Avahi, driven by the daemon's state changes. Start
// stores the advert, makes the client and starts the thread; when OnClient hears that the daemon
// is running, Publish fills and commits the entry group, and OnGroup hears whether the name held.
// A clash, found either while adding or after the commit, goes through Rename and another try.
// advert_ is set before the client exists, since the callbacks read it.
class AvahiAdvertiser final : public DnsSdAdvertiser {
public:
    ~AvahiAdvertiser() override;
    bool Start(const DnsSdAdvert &advert, std::string *problem) override;

private:
    static void OnClient(AvahiClient *client, AvahiClientState state, void *self);
    static void OnGroup(AvahiEntryGroup *group, AvahiEntryGroupState state, void *self);
    void Publish(AvahiClient *client);
    void Rename();

    DnsSdAdvert advert_;
    // The name being claimed: advert_.name at first, then whatever Rename chose, so a later
    // publishing starts from the last choice. advert_ keeps the first name.
    std::string name_;
    AvahiThreadedPoll *poll_ = nullptr;
    AvahiClient *client_ = nullptr;
    AvahiEntryGroup *group_ = nullptr;
};

AvahiAdvertiser::~AvahiAdvertiser()
{
    // Stopping the thread first means no callback can run while the client is freed. The poll goes
    // last because the client still uses it, and the null checks cover a Start that gave up
    // halfway.
    if (poll_ != nullptr)
        avahi_threaded_poll_stop(poll_);
    // Freeing the client frees its groups, and so withdraws the advert.
    if (client_ != nullptr)
        avahi_client_free(client_);
    if (poll_ != nullptr)
        avahi_threaded_poll_free(poll_);
}

void AvahiAdvertiser::Rename()
{
    char *other = avahi_alternative_service_name(name_.c_str());
    std::cerr << "quarto-escl: the DNS-SD name \"" << name_ << "\" is taken; now \"" << other
              << "\"\n";
    name_ = other;
    avahi_free(other);
}

// client is a parameter because avahi_client_new may call OnClient before it returns, when client_
// is still null. A group that already holds the service is left alone, so a repeated running state
// adds no second copy.
void AvahiAdvertiser::Publish(AvahiClient *client)
{
    if (group_ == nullptr)
        group_ = avahi_entry_group_new(client, &AvahiAdvertiser::OnGroup, this);
    if (group_ == nullptr || !avahi_entry_group_is_empty(group_))
        return;
    AvahiStringList *txt = nullptr;
    // avahi_string_list_add_pair puts each pair at the front, so walking backwards keeps the order
    // of advert_.txt.
    for (auto it = advert_.txt.rbegin(); it != advert_.txt.rend(); ++it)
        txt = avahi_string_list_add_pair(txt, it->first.c_str(), it->second.c_str());
    const AvahiIfIndex interface =
        advert_.interfaceIndex < 0 ? AVAHI_IF_UNSPEC : advert_.interfaceIndex;
    const AvahiProtocol protocol = advert_.family == AF_INET    ? AVAHI_PROTO_INET
                                   : advert_.family == AF_INET6 ? AVAHI_PROTO_INET6
                                                                : AVAHI_PROTO_UNSPEC;
    for (;;) {
        const int added = avahi_entry_group_add_service_strlst(
            group_, interface, protocol, static_cast<AvahiPublishFlags>(0), name_.c_str(),
            advert_.type.c_str(), nullptr, nullptr, advert_.port, txt);
        // A clash seen at once, before any commit: the next round adds the same service under the
        // new name, which is why txt is freed only after the loop.
        if (added == AVAHI_ERR_COLLISION) {
            Rename();
            continue;
        }
        if (added < 0 || avahi_entry_group_commit(group_) < 0)
            std::cerr << "quarto-escl: the DNS-SD advert failed: "
                      << avahi_strerror(avahi_client_errno(client)) << "\n";
        break;
    }
    avahi_string_list_free(txt);
}

void AvahiAdvertiser::OnGroup(AvahiEntryGroup *group, AvahiEntryGroupState state, void *self)
{
    auto *advertiser = static_cast<AvahiAdvertiser *>(self);
    if (state == AVAHI_ENTRY_GROUP_COLLISION) {
        advertiser->Rename();
        // Publish returns early unless the group is empty, so the reset has to come first for the
        // new name to go out.
        avahi_entry_group_reset(group);
        advertiser->Publish(avahi_entry_group_get_client(group));
    } else if (state == AVAHI_ENTRY_GROUP_ESTABLISHED) {
        std::cerr << "quarto-escl: advertised as \"" << advertiser->name_ << "\" ("
                  << advertiser->advert_.type << ")\n";
    }
}

void AvahiAdvertiser::OnClient(AvahiClient *client, AvahiClientState state, void *self)
{
    auto *advertiser = static_cast<AvahiAdvertiser *>(self);
    switch (state) {
    case AVAHI_CLIENT_S_RUNNING:
        advertiser->Publish(client);
        break;
    case AVAHI_CLIENT_S_COLLISION:
    case AVAHI_CLIENT_S_REGISTERING:
        // The host's name is changing: the advert goes up again once it has.
        if (advertiser->group_ != nullptr)
            avahi_entry_group_reset(advertiser->group_);
        break;
    case AVAHI_CLIENT_FAILURE:
        std::cerr << "quarto-escl: the Avahi daemon went away: "
                  << avahi_strerror(avahi_client_errno(client)) << "\n";
        break;
    case AVAHI_CLIENT_CONNECTING:
        std::cerr << "quarto-escl: waiting for the Avahi daemon to advertise\n";
        break;
    }
}

bool AvahiAdvertiser::Start(const DnsSdAdvert &advert, std::string *problem)
{
    advert_ = advert;
    name_ = advert.name;
    poll_ = avahi_threaded_poll_new();
    if (poll_ == nullptr) {
        *problem = "Avahi's event loop could not be made";
        return false;
    }
    int error = 0;
    // NO_FAIL: a daemon that is not running yet is waited for.
    avahi_threaded_poll_lock(poll_);
    client_ = avahi_client_new(avahi_threaded_poll_get(poll_), AVAHI_CLIENT_NO_FAIL,
                               &AvahiAdvertiser::OnClient, this, &error);
    avahi_threaded_poll_unlock(poll_);
    if (client_ == nullptr) {
        *problem = std::string("no Avahi client: ") + avahi_strerror(error);
        return false;
    }
    // On failure poll_ and client_ stay as they are, for the destructor to free.
    if (avahi_threaded_poll_start(poll_) < 0) {
        *problem = "Avahi's thread did not start";
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<DnsSdAdvertiser> CreateDnsSdAdvertiser()
{
    return std::make_unique<AvahiAdvertiser>();
}
