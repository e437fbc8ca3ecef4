#include "QuorlCore/Platform/Xml.hpp"

#include <algorithm>
#include <climits>
#include <memory>
#include <new>
#include <type_traits>

#include <expat.h>

namespace quorl::xml {
namespace {

struct Context {
    XML_Parser parser = nullptr;
    Handler* handler = nullptr;
    bool refused = false;
};

void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    static_cast<Context*>(data)->handler->start(name, Attributes(attributes));
}

void XMLCALL onEnd(void* data, const XML_Char* name) {
    static_cast<Context*>(data)->handler->end(name);
}

void XMLCALL onText(void* data, const XML_Char* text, int length) {
    static_cast<Context*>(data)->handler->text(std::string_view(text, static_cast<std::size_t>(length)));
}

// Any entity declaration, internal or external, general or parameter, stops
// the parse: the documents read here need none, and refusing them rules out
// entity expansion attacks and every external fetch.
void XMLCALL onEntityDeclaration(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                 const XML_Char*, const XML_Char*, const XML_Char*) {
    auto* context = static_cast<Context*>(data);
    context->refused = true;
    XML_StopParser(context->parser, XML_FALSE);
}

struct ParserFree {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

}  // namespace

std::optional<std::string> Attributes::operator[](std::string_view name) const {
    if (pairs_ == nullptr) return std::nullopt;
    for (const char** pair = pairs_; pair[0] != nullptr; pair += 2) {
        if (name == pair[0]) return std::string(pair[1]);
    }
    return std::nullopt;
}

bool parse(std::string_view document, Handler& handler) {
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, ParserFree> parser(XML_ParserCreate(nullptr));
    if (!parser) throw std::bad_alloc();
    Context context{parser.get(), &handler};
    XML_SetUserData(parser.get(), &context);
    XML_SetElementHandler(parser.get(), onStart, onEnd);
    XML_SetCharacterDataHandler(parser.get(), onText);
    XML_SetEntityDeclHandler(parser.get(), onEntityDeclaration);
    // No external entity handler is installed, so nothing outside the
    // document is ever read; parameter entities are never parsed.
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
    // Fed in pieces that fit the parser's int lengths.
    constexpr std::size_t piece = INT_MAX / 2;
    do {
        const std::size_t length = std::min(document.size(), piece);
        const bool last = length == document.size();
        auto status =
            XML_Parse(parser.get(), document.data(), static_cast<int>(length), last ? XML_TRUE : XML_FALSE);
        if (status != XML_STATUS_OK || context.refused) return false;
        document.remove_prefix(length);
        if (last) break;
    } while (true);
    return true;
}

}  // namespace quorl::xml
