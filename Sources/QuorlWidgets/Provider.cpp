#include "QuorlWidgets/Provider.hpp"

#include "QuorlCore/Counting/Day.hpp"
#include "QuorlCore/Platform/PropertyList.hpp"

namespace quorl::widgets {

Entry Provider::placeholder() const {
    return Entry{services_.clock->now(), std::nullopt};
}

Entry Provider::snapshot() const {
    const Instant now = services_.clock->now();
    return Entry{now, read(services_)};
}

Timeline Provider::timeline() const {
    const Instant now = services_.clock->now();
    Entry entry{now, read(services_)};
    return Timeline{{std::move(entry)}, ReloadPolicy::after(now.adding(reloadInterval))};
}

std::optional<std::string> Provider::groupID(const Services& services) {
    auto path = services.infoDictionary ? services.infoDictionary : PropertyList::mainInfoDictionaryPath();
    if (!path) return std::nullopt;
    const PropertyList::Dictionary info = PropertyList::read(*path, *services.files);
    auto found = info.find(groupIDKey);
    if (found == info.end()) return std::nullopt;
    if (const std::string* text = found->second.string()) return *text;
    return std::nullopt;
}

std::optional<WidgetSnapshot> Provider::read(const Services& services) {
    auto location = WidgetSnapshot::url(groupID(services), *services.environment, *services.files);
    if (!location) return std::nullopt;
    std::string bytes;
    try {
        services.files->readBytes(*location, bytes, maximumFileSize);
    } catch (const FileError&) {
        return std::nullopt;
    }
    auto snapshot = WidgetSnapshot::decode(bytes);
    if (!snapshot) return std::nullopt;
    const Calendar calendar = services.calendar ? *services.calendar : Calendar::current();
    if (snapshot->day != Day::from(services.clock->now(), calendar).description()) return std::nullopt;
    return snapshot;
}

}  // namespace quorl::widgets
