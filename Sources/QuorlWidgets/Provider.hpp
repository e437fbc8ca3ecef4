#pragma once
// The one timeline provider of the widgets: it reads the snapshot file that
// the host application writes and turns it into timeline entries. It only
// reads: no file or setting is written and nothing is kept between calls.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "QuorlCore/Platform/Calendar.hpp"
#include "QuorlCore/Platform/FileSystem.hpp"
#include "QuorlCore/Platform/Instant.hpp"
#include "QuorlCore/Widget/WidgetSnapshot.hpp"
#include "QuorlWidgets/Entry.hpp"

namespace quorl::widgets {

/// When the widget host should ask for the next timeline.
struct ReloadPolicy {
    enum class Kind { atEnd, after, never };
    Kind kind = Kind::atEnd;
    /// The moment for `Kind::after`.
    Instant date;

    bool operator==(const ReloadPolicy&) const = default;
    static ReloadPolicy after(Instant date) { return ReloadPolicy{Kind::after, date}; }
};

/// The entries to show, oldest first, and when to ask again.
struct Timeline {
    std::vector<Entry> entries;
    ReloadPolicy policy;

    bool operator==(const Timeline&) const = default;
};

/// The platform services the provider reads through. The defaults are the
/// operating system's; tests hand in fakes. The pointers must outlive the
/// provider.
struct ProviderServices {
    const FileSystem* files = &FileSystem::real();
    const Environment* environment = &Environment::real();
    const Clock* clock = &Clock::system();
    /// The calendar that tells today's day; none means the user's current
    /// calendar, looked up on each read.
    std::optional<Calendar> calendar;
    /// The Info dictionary to read; none means the one beside the executable.
    std::optional<std::filesystem::path> infoDictionary;
};

class Provider {
public:
    using Services = ProviderServices;

    /// The Info dictionary key that names the application group.
    static constexpr std::string_view groupIDKey = "TovrinGroupID";
    /// Seconds from a timeline's making to the moment it asks to be reloaded.
    static constexpr double reloadInterval = 900.0;
    /// The largest snapshot file read, in bytes: the bound its writer keeps
    /// to. Today's snapshot on the largest board is a few kilobytes; a file
    /// far beyond that is no snapshot, and decoding it would cost the
    /// extension more time and memory than the widget host allows (the worst
    /// file of this size already doubles the extension's memory while it is
    /// decoded).
    static constexpr std::size_t maximumFileSize = WidgetSnapshot::maximumFileBytes;

    explicit Provider(Services services = {}) : services_(std::move(services)) {}

    /// An entry dated now without a snapshot; reads no file. The context is
    /// not consulted.
    template <class Context>
    Entry placeholder(const Context&) const {
        return placeholder();
    }
    /// Calls `completion` once, before returning, with an entry dated now
    /// holding today's snapshot when there is one. The context is not consulted.
    template <class Context, class Completion>
    void getSnapshot(const Context&, Completion&& completion) const {
        std::forward<Completion>(completion)(snapshot());
    }
    /// Calls `completion` once, before returning, with `timeline()`. The
    /// context is not consulted.
    template <class Context, class Completion>
    void getTimeline(const Context&, Completion&& completion) const {
        std::forward<Completion>(completion)(timeline());
    }

    /// An entry dated now without a snapshot.
    Entry placeholder() const;
    /// An entry dated now with the result of `read`.
    Entry snapshot() const;
    /// One entry dated now with the result of `read`, reloaded
    /// `reloadInterval` seconds after now.
    Timeline timeline() const;

    /// The application-group identifier: the text under "TovrinGroupID" in
    /// the Info dictionary, unchanged (an empty text included); none when the
    /// key is missing or holds another kind of value.
    static std::optional<std::string> groupID(const Services& services = {});

    /// Today's snapshot: the file at `WidgetSnapshot::url(groupID)`, decoded,
    /// kept only when its day is today's text in the calendar. None on any
    /// failure (no location, unreadable file, a file of more than
    /// `maximumFileSize` bytes, not a snapshot, another day); never throws but
    /// `std::bad_alloc`.
    static std::optional<WidgetSnapshot> read(const Services& services = {});

private:
    Services services_;
};

}  // namespace quorl::widgets
