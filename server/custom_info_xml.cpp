// The custom-info record as XML: root element named after the record type, one
// child per public field, enum values by name, arrays as a list element with one
// element per item.
//
// The reader is a small one of our own rather than a general XML library: it
// takes elements, attributes (ignored), text, comments and CDATA, and the five
// predefined and numeric character references. A document type, any entity
// declaration or any other reference is refused, so a stored text can neither
// reach a file or the network nor expand itself.

#include <charconv>
#include <memory>

#include "server/account_form.h"
#include "server/account_text.h"

namespace pool {

namespace {

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------

std::string Escape(std::string_view text) {
  // Replaces the five characters that have predefined references, so that Reference turns them
  // back into the same text. Working one character at a time means the ampersands it adds are not
  // escaped again. Other bytes, line breaks and UTF-8 included, pass through as they are.
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

// The one table of class names for both directions: the writer prints them and ReadClass compares
// against them. A new class needs a case here and an entry in ReadClass's list. A value outside
// the enum is written as Mage.
const char* ClassName(KT_PlayerClass c) {
  switch (c) {
    case KT_PlayerClass::Warrior: return "Warrior";
    case KT_PlayerClass::Rogue: return "Rogue";
    case KT_PlayerClass::Mage: return "Mage";
    case KT_PlayerClass::Priest: return "Priest";
  }
  return "Mage";
}

// Only the value is escaped, so name must already be a valid element name. The value sits tight
// between its tags because the reader keeps white space in names; padding here would come back as
// part of the text.
void Leaf(std::string& out, int indent, std::string_view name, std::string_view value) {
  out.append(static_cast<size_t>(indent) * 2, ' ');
  out += '<';
  out += name;
  out += '>';
  out += Escape(value);
  out += "</";
  out += name;
  out += ">\n";
}

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

struct Node {
  // One element as read. Its text gathers the character data and CDATA found directly inside it,
  // including the white space between children, while the children keep their document order and
  // are owned by the node.
  std::string name;
  std::string text;
  std::vector<std::unique_ptr<Node>> children;

  // The first child of that name wins and later duplicates are ignored. The pointer stays owned by
  // this node, so it is good only while the tree lives.
  const Node* Child(std::string_view n) const {
    for (const auto& c : children)
      if (c->name == n) return c.get();
    return nullptr;
  }
};

class Reader {
 public:
  // Keeps a view, not a copy: the text must outlive the reader.
  explicit Reader(std::string_view xml) : s_(xml) {}

  // Reads exactly one root element with optional white space, declarations and comments on either
  // side. Each step may only record its error, so Failed is asked after each one before the
  // position is used further. Empty input ends as "no root element".
  std::unique_ptr<Node> Document(std::string& error) {
    SkipMisc();
    if (Failed(error)) return nullptr;
    if (!At("<") || At("</")) return Fail(error, "no root element");
    auto root = Element(0);
    if (Failed(error)) return nullptr;
    SkipMisc();
    if (Failed(error)) return nullptr;
    if (pos_ != s_.size()) return Fail(error, "text after the root element");
    return root;
  }

 private:
  // The root has depth 0, so 17 levels may nest and the 18th is refused. This bounds the recursion
  // of Element, which would otherwise go as deep as the input asks.
  static constexpr int kMaxDepth = 16;

  // substr throws when pos_ lies beyond the end, so whatever moves pos_ must keep it at or below
  // s_.size(). At the very end the view is empty and no token matches.
  bool At(std::string_view t) const { return s_.substr(pos_, t.size()) == t; }
  bool Failed(std::string& error) const {
    if (error_.empty()) return false;
    error = error_;
    return true;
  }
  std::unique_ptr<Node> Fail(std::string& error, std::string why) {
    error = why;
    return nullptr;
  }
  void SetError(std::string why) {
    // The first error is kept, as it names the real cause; one recorded later while the nested
    // calls unwind must not hide it.
    if (error_.empty()) error_ = std::move(why);
  }
  static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
  // Bytes from 0x80 up are taken whole, so UTF-8 names pass without decoding. The colon counts
  // too, which makes a prefixed name such as xmlns:xsi a single name. The first character gets no
  // stricter test than the rest.
  static bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':' ||
           c == '-' || c == '.' || static_cast<unsigned char>(c) >= 0x80;
  }
  void SkipSpace() {
    while (pos_ < s_.size() && IsSpace(s_[pos_])) ++pos_;
  }
  bool SkipPast(std::string_view end) {
    // When the end mark is not found, pos_ stays where it was and the caller reports the error.
    size_t at = s_.find(end, pos_);
    if (at == std::string_view::npos) return false;
    pos_ = at + end.size();
    return true;
  }

  // White space, the declaration, processing instructions and comments around
  // the root. A document type is refused here.
  void SkipMisc() {
    // The comment opening must be tested before the bare exclamation mark form, which is its
    // prefix; the other way round, comments would be refused as document types.
    while (true) {
      SkipSpace();
      if (At("<?")) {
        if (!SkipPast("?>")) return SetError("unterminated declaration");
      } else if (At("<!--")) {
        if (!SkipPast("-->")) return SetError("unterminated comment");
      } else if (At("<!")) {
        return SetError("document type and entity declarations are not accepted");
      } else {
        return;
      }
    }
  }

  std::string Name() {
    // Gives an empty string when no name starts here; the callers use that as their error test.
    size_t start = pos_;
    while (pos_ < s_.size() && IsNameChar(s_[pos_])) ++pos_;
    return std::string(s_.substr(start, pos_ - start));
  }

  // Appends the character of one reference (after "&") to out.
  void Reference(std::string& out) {
    size_t semi = s_.find(';', pos_);
    // The largest code point, written #x10FFFF or #1114111, takes 8 characters, so 12 leaves room
    // for a few leading zeros while a stray ampersand far from any semicolon is refused.
    if (semi == std::string_view::npos || semi - pos_ > 12) return SetError("unterminated reference");
    std::string_view ref = s_.substr(pos_, semi - pos_);
    pos_ = semi + 1;
    if (ref == "amp") out += '&';
    else if (ref == "lt") out += '<';
    else if (ref == "gt") out += '>';
    else if (ref == "quot") out += '"';
    else if (ref == "apos") out += '\'';
    else if (ref.size() > 1 && ref[0] == '#') {
      // For "#x41" the digits are "41", read in base 16 as 65, which is the letter A; "#65" gives
      // the same in base 10.
      bool hex = ref[1] == 'x' || ref[1] == 'X';
      std::string_view digits = ref.substr(hex ? 2 : 1);
      uint32_t cp = 0;
      auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
      // from_chars stops quietly at the first character it can't use, so "#12z" is caught only by
      // checking that p reached the end. Zero, values above 0x10FFFF and the surrogate range are
      // refused because they are not characters that may stand in the text.
      if (digits.empty() || ec != std::errc() || p != digits.data() + digits.size() || cp == 0 || cp > 0x10FFFF ||
          (cp >= 0xD800 && cp <= 0xDFFF))
        return SetError("bad character reference");
      AppendUtf8(out, cp);
    } else {
      SetError("unknown entity reference");
    }
  }

  // Expects a code point already checked by Reference. Example: 233 (0xE9) takes the two-byte
  // branch, where 0xC0 | 3 gives 0xC3 and 0x80 | 0x29 gives 0xA9.
  static void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // Steps over the attributes and stops on the closing ">" or "/>" without consuming it, so that
  // Element can tell an empty element from one with content.
  void Attributes() {
    while (true) {
      SkipSpace();
      if (pos_ >= s_.size()) return SetError("unterminated start tag");
      if (At(">") || At("/>")) return;
      if (Name().empty()) return SetError("bad attribute name");
      SkipSpace();
      if (!At("=")) return SetError("attribute without a value");
      ++pos_;
      SkipSpace();
      if (pos_ >= s_.size() || (s_[pos_] != '"' && s_[pos_] != '\'')) return SetError("unquoted attribute");
      char quote = s_[pos_++];
      std::string ignored;
      while (pos_ < s_.size() && s_[pos_] != quote) {
        if (s_[pos_] == '<') return SetError("'<' in an attribute");
        if (s_[pos_] == '&') {
          ++pos_;
          // The value is thrown away, yet its references are still checked, so an undeclared
          // entity is refused here as it is in text.
          Reference(ignored);
          if (!error_.empty()) return;
        } else {
          ++pos_;
        }
      }
      if (pos_ >= s_.size()) return SetError("unterminated attribute");
      ++pos_;
    }
  }

  // Called with pos_ on the opening bracket; on success pos_ is just past the element's end. A
  // null result means error_ is set, so callers need to check only one of them.
  std::unique_ptr<Node> Element(int depth) {
    if (depth > kMaxDepth) {
      SetError("elements nested too deeply");
      return nullptr;
    }
    ++pos_;  // '<'
    auto node = std::make_unique<Node>();
    node->name = Name();
    if (node->name.empty()) {
      SetError("bad element name");
      return nullptr;
    }
    Attributes();
    if (!error_.empty()) return nullptr;
    if (At("/>")) {
      pos_ += 2;
      return node;
    }
    ++pos_;  // '>'
    while (true) {
      if (pos_ >= s_.size()) {
        SetError("unterminated element " + node->name);
        return nullptr;
      }
      // The order of these tests matters: the end tag, comment and CDATA openings all begin like
      // the shorter forms tested after them, and the plain child element has to come last.
      if (At("</")) {
        pos_ += 2;
        std::string closing = Name();
        SkipSpace();
        if (closing != node->name || !At(">")) {
          SetError("mismatched end tag for " + node->name);
          return nullptr;
        }
        ++pos_;
        return node;
      }
      if (At("<!--")) {
        if (!SkipPast("-->")) SetError("unterminated comment");
      } else if (At("<![CDATA[")) {
        // Skips the nine characters of the CDATA opening. The content is copied raw, so an
        // ampersand inside stays an ampersand and starts no reference.
        pos_ += 9;
        size_t end = s_.find("]]>", pos_);
        if (end == std::string_view::npos) {
          SetError("unterminated CDATA");
        } else {
          node->text.append(s_.substr(pos_, end - pos_));
          pos_ = end + 3;
        }
      } else if (At("<!") || At("<?")) {
        SetError("declarations are not accepted inside elements");
      } else if (At("<")) {
        auto child = Element(depth + 1);
        if (child) node->children.push_back(std::move(child));
      } else if (s_[pos_] == '&') {
        ++pos_;
        Reference(node->text);
      } else {
        node->text += s_[pos_++];
      }
      // One check serves all the branches above, a failed child included, so the loop never goes
      // on from a half-read position.
      if (!error_.empty()) return nullptr;
    }
  }

  std::string_view s_;
  size_t pos_ = 0;
  std::string error_;
};

// Lets booleans and class names have white space around them. Text fields such as name do not go
// through here and keep theirs.
std::string Trimmed(const std::string& text) {
  size_t b = text.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  size_t e = text.find_last_not_of(" \t\r\n");
  return text.substr(b, e - b + 1);
}

bool ReadBool(const Node& n, bool& out) {
  // Accepts true, false, 1 and 0 in exactly this spelling. On any other text out is left alone.
  std::string t = Trimmed(n.text);
  if (t == "true" || t == "1") return out = true, true;
  if (t == "false" || t == "0") return out = false, true;
  return false;
}

bool ReadInt(const Node& n, int32_t& out) { return account_text::ParseInt32(n.text, out); }

bool ReadClass(const Node& n, KT_PlayerClass& out) {
  std::string t = Trimmed(n.text);
  for (KT_PlayerClass c : {KT_PlayerClass::Warrior, KT_PlayerClass::Rogue, KT_PlayerClass::Mage, KT_PlayerClass::Priest})
    if (t == ClassName(c)) return out = c, true;
  return false;
}

// Fields absent from the text keep the value a new record has.
template <typename Item>
bool ReadItem(const Node& n, Item& item, const char* numberField, int32_t Item::*number) {
  // Serves both list types: the caller gives the number's element name and a pointer to the member
  // it fills, such as "score" with KT_LevelInfo::score. Unknown children are skipped. With
  // duplicates the last one wins, unlike Node::Child, which takes the first.
  for (const auto& c : n.children) {
    bool ok = true;
    if (c->name == "show") ok = ReadBool(*c, item.show);
    else if (c->name == "name") item.name = c->text;
    else if (c->name == numberField) ok = ReadInt(*c, item.*number);
    if (!ok) return false;
  }
  return true;
}

}  // namespace

std::string KT_Methods::XmlSerializeToString(const KT_CustomInfo& record) {
  std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<KT_CustomInfo>\n";
  // An empty someObject gets no element at all, so reading it back leaves that field as a new
  // record has it.
  if (!record.someObject.empty()) Leaf(out, 1, "someObject", record.someObject);
  Leaf(out, 1, "playerClass", ClassName(record.playerClass));
  // The list element is written even when there are no entries: the reader takes a missing one as
  // "keep the defaults" and an empty one as "no entries".
  out += "  <levels>\n";
  for (const KT_LevelInfo& l : record.levels) {
    out += "    <KT_LevelInfo>\n";
    Leaf(out, 3, "show", l.show ? "true" : "false");
    Leaf(out, 3, "name", l.name);
    Leaf(out, 3, "score", std::to_string(l.score));
    out += "    </KT_LevelInfo>\n";
  }
  out += "  </levels>\n  <stats>\n";
  for (const KT_StatInfo& s : record.stats) {
    out += "    <KT_StatInfo>\n";
    Leaf(out, 3, "show", s.show ? "true" : "false");
    Leaf(out, 3, "name", s.name);
    Leaf(out, 3, "value", std::to_string(s.value));
    out += "    </KT_StatInfo>\n";
  }
  out += "  </stats>\n</KT_CustomInfo>";
  return out;
}

// Gives a whole record or none: any bad field ends the read with nullopt. The error pointer may be
// null, and its string is written only on failure.
std::optional<KT_CustomInfo> KT_Methods::XmlDeserializeFromString(std::string_view xml, std::string* error) {
  std::string why;
  auto fail = [&](std::string text) -> std::optional<KT_CustomInfo> {
    if (error) *error = std::move(text);
    return std::nullopt;
  };
  Reader reader(xml);
  std::unique_ptr<Node> root = reader.Document(why);
  if (!root) return fail(why);
  if (root->name != "KT_CustomInfo") return fail("the root element is " + root->name + ", not KT_CustomInfo");

  // Starts from the defaults of a new record, so an element missing from the text leaves its field
  // at the default.
  KT_CustomInfo record;
  if (const Node* n = root->Child("someObject")) record.someObject = n->text;
  if (const Node* n = root->Child("playerClass"))
    if (!ReadClass(*n, record.playerClass)) return fail("unknown player class");
  if (const Node* n = root->Child("levels")) {
    // The default entries must go first, or the stored ones would be added behind them. Children
    // with other names are skipped rather than refused.
    record.levels.clear();
    for (const auto& c : n->children) {
      if (c->name != "KT_LevelInfo") continue;
      KT_LevelInfo item;
      if (!ReadItem(*c, item, "score", &KT_LevelInfo::score)) return fail("bad level entry");
      record.levels.push_back(std::move(item));
    }
  }
  if (const Node* n = root->Child("stats")) {
    record.stats.clear();
    for (const auto& c : n->children) {
      if (c->name != "KT_StatInfo") continue;
      KT_StatInfo item;
      if (!ReadItem(*c, item, "value", &KT_StatInfo::value)) return fail("bad stat entry");
      record.stats.push_back(std::move(item));
    }
  }
  return record;
}

}  // namespace pool
