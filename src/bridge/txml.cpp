#include "bridge/txml.h"

#include <algorithm>
#include <stdexcept>

#include "bridge/command_table.h"
#include "util/ascii.h"
#include "bridge/xml_escape.h"
#include "seam/gui_loop.h"
#include "util/numbers.h"

namespace gk {
namespace {

}  // namespace

TXML::TXML(TTransparentFlashPlayerControl* flash) : FFlash(flash) {}

TXML::~TXML() {
  FLifetime.End();  // a download that ends from now on finds the bridge gone
  for (const auto& manager : FDownManagers) manager->Terminate();
  // A manager may be waiting for the GUI thread to take its report: keep the loop running.
  GuiLoop::RunUntil([this] {
    return std::all_of(FDownManagers.begin(), FDownManagers.end(), [](const auto& m) { return m->Ended(); });
  });
  FDownManagers.clear();
}

void TXML::StartDownload(std::unique_ptr<TThread> download) {
  TThread& started = *FDownManagers.emplace_back(std::move(download));
  started.Start([this, token = FLifetime.Token(), &started] {
    GuiLoop::Post([this, token, &started] {
      if (token.Alive()) DownloadEnded(&started);
    });
  });
}

void TXML::DownloadEnded(const TThread* download) {
  auto it = std::find_if(FDownManagers.begin(), FDownManagers.end(), [download](const auto& m) { return m.get() == download; });
  if (it == FDownManagers.end()) return;
  std::unique_ptr<TThread> ended = std::move(*it);
  FDownManagers.erase(it);
  ended.reset();  // its thread has ended or is about to: the join waits at most a moment
}

void TXML::HandleCall(const std::string& request) { ProcessRequest(request); }

void TXML::ProcessRequest(const std::string& request) {
  // The request is parsed as the UTF-8 it arrives in, so no character is lost on its way.
  pugi::xml_parse_result parsed = FDocument.load_buffer(request.data(), request.size(), pugi::parse_default,
                                                        pugi::encoding_utf8);
  if (!parsed) throw std::runtime_error(std::string("malformed request: ") + parsed.description());
  FRoot = FDocument.document_element();
  FArguments = FRoot.first_child();
  if (!FArguments) throw std::runtime_error("malformed request: the root element has no child");
  if (!EqualsNoCase(FRoot.name(), "invoke")) return;
  pugi::xml_attribute name = FRoot.attribute("name");
  if (!name) return;
  if (const Command* command = FindCommand(name.value())) (this->*command->handler)();
}

// ---- Arguments ----

pugi::xml_node TXML::Arg(int i) const {
  if (i < 0) throw std::out_of_range("negative argument index");
  pugi::xml_node node = FArguments.first_child();
  for (int k = 0; k < i && node; ++k) node = node.next_sibling();
  if (!node) throw std::out_of_range("the request has no argument " + std::to_string(i));
  return node;
}

int TXML::ArgCount() const {
  int n = 0;
  for (pugi::xml_node node = FArguments.first_child(); node; node = node.next_sibling()) ++n;
  return n;
}

std::string TXML::ReadArgText(int i) const {
  pugi::xml_node node = Arg(i);
  if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) return node.value();
  pugi::xml_node text = node.first_child();
  if (!text) return {};
  bool single = !text.next_sibling();
  if (!single || (text.type() != pugi::node_pcdata && text.type() != pugi::node_cdata))
    throw std::runtime_error("argument " + std::to_string(i) + " is not a text");
  return text.value();
}

bool TXML::ReadArgBool(int i) const { return EqualsNoCase(Arg(i).name(), "true"); }

std::string TXML::ReadArgKind(int i) const { return Arg(i).name(); }

std::int32_t TXML::ReadArgNumber(int i, std::int32_t def) const { return FloorNumberOr(ReadArgText(i), def); }

// ---- Replies ----

void TXML::ReplyNumber(std::int64_t value) { FFlash->SetReturnValue("<number>" + std::to_string(value) + "</number>"); }

void TXML::ReplyNumberText(std::string_view text) {
  FFlash->SetReturnValue("<number>" + XmlEscape(text) + "</number>");
}

void TXML::ReplyString(std::string_view text) {
  // One buffer, reserved once: the text can be a whole fetched page.
  static constexpr std::string_view kOpen = "<string>", kClose = "</string>";
  std::string reply;
  reply.reserve(kOpen.size() + XmlEscapedSize(text) + kClose.size());
  reply += kOpen;
  XmlEscapeAppend(reply, text);
  reply += kClose;
  FFlash->SetReturnValue(std::move(reply));
}

void TXML::ReplyBool(bool value) { FFlash->SetReturnValue(value ? "<true/>" : "<false/>"); }

void TXML::ReplyUndefined() { FFlash->SetReturnValue("<undefined/>"); }

std::string TXML::ArgString(std::string_view text) { return "<string>" + XmlEscape(text) + "</string>"; }

std::string TXML::ArgNumber(std::int64_t value) { return "<number>" + std::to_string(value) + "</number>"; }

// ---- Callbacks ----

void TXML::SendCallback(std::string_view function, std::string_view arguments) {
  std::string request;
  request.reserve(64 + function.size() + arguments.size());
  request += "<invoke name=\"";
  request += XmlEscape(function, XmlContext::Attribute);
  request += "\" returntype=\"xml\"><arguments>";
  request += arguments;
  request += "</arguments></invoke>";
  FFlash->CallFunction(request);
}

}  // namespace gk
