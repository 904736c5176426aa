/*
 * Defines the JSON records exchanged with the search service and, for each, the schema that ties
 * its members to wire keys. A request is one PembWireRequest whose input is free-form JSON, so the
 * same envelope serves each capability. A reply is a PembWireResponse over the capability's own
 * output record, and its ok flag decides whether output or error is read. The structs carry the
 * C++ defaults, while the schemas decide what is written, left out or required, so a change to a
 * member usually needs a matching change in its schema.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "fenwold/platform/json/record.hpp"
#include "fenwold/platform/json/value.hpp"

namespace fenwold::services::pemb {

// The request envelope: one compact JSON line with the keys in this order;
// "context" is left out when absent.
struct PembRequestScope {
  // An empty list is left out of the JSON, so a scope without ids is written as an empty object.
  std::vector<std::string> listing_ids{};
};

// Absent members are dropped, not written as null: a context with nothing set encodes as {}.
struct PembRequestContext {
  std::optional<std::string> consumer{};
  std::optional<std::string> execution_mode_preference{};
  std::optional<PembRequestScope> scope{};
  std::optional<bool> return_provenance{};
};

struct PembQueryRewriteRequest {
  std::string query{};
};

// The member order serves designated initializers, which must follow it; the order on the wire
// comes from the schema below.
struct PembWireRequest {
  std::uint64_t version = 1;
  std::string request_id{};
  // Unlike context, an absent trace id is still written, as "trace_id":null.
  std::optional<std::string> trace_id{};
  std::string capability{};
  std::optional<PembRequestContext> context{};
  // Holds an already converted value: an empty object for "sys.status", a PembQueryRewriteRequest
  // record for "query_rewrite".
  platform::json::Value input{};
};

// Returns the line without its line feed, which run_request adds when it feeds the child.
std::string encode_request(const PembWireRequest& request);

// The reply envelope over a capability's output record.
struct PembWireError {
  std::optional<std::string> code{};
  std::optional<std::string> message{};
};

// Output and error are both optional here so that either kind of reply decodes. interpret_reply
// then enforces the pairing: ok true without output is MissingOutput, and ok false is Remote even
// when error is absent.
template <class Output>
struct PembWireResponse {
  // The 0 is just the value before decoding. A reply without "version" is refused as invalid JSON
  // and does not fall back to it.
  std::uint64_t version = 0;
  std::string request_id{};
  std::optional<std::string> trace_id{};
  bool ok = false;
  std::optional<Output> output{};
  std::optional<platform::json::Value> meta{};
  std::optional<PembWireError> error{};
};

struct PembBuildIdentity {
  // Versions the service itself and is checked apart from the envelope's version, so a reply can
  // pass one check and fail the other.
  std::uint64_t protocol_version = 0;
};

struct PembExecutionModes {
  bool deterministic = false;
  // May be absent from a reply; the readiness checks look at deterministic alone.
  std::optional<bool> assisted{};
};

// The output of "sys.status".
struct PembStatusOutput {
  PembBuildIdentity build_identity{};
  PembExecutionModes enabled_execution_modes{};
};

struct PembExtractedFilters {
  bool local_intent = false;
  std::string fulfillment{};
  std::string time_window{};
};

// The output of "query_rewrite".
struct PembQueryRewriteOutput {
  std::string original_text{};
  std::string normalized_text{};
  std::string rewritten_text{};
  std::vector<std::string> query_terms{};
  std::vector<std::string> normalization_signals{};
  std::vector<std::string> ranking_hints{};
  // Must be present: a rewrite reply without it fails to decode, and the caller then gets no
  // rewrite at all.
  PembExtractedFilters extracted_filters{};
};

}  // namespace fenwold::services::pemb

namespace fenwold::platform::json {

// The specializations sit in the namespace of the primary template, as C++ requires, and must be
// seen before a record is first encoded or decoded.
template <>
struct RecordSchema<services::pemb::PembRequestScope> {
  using R = services::pemb::PembRequestScope;
  static constexpr std::string_view name = "PembRequestScope";
  static constexpr FieldList fields{
      field("listing_ids", &R::listing_ids).or_default().omit_if_empty(),
  };
};

template <>
struct RecordSchema<services::pemb::PembRequestContext> {
  using R = services::pemb::PembRequestContext;
  static constexpr std::string_view name = "PembRequestContext";
  static constexpr FieldList fields{
      field("consumer", &R::consumer).omit_if_absent(),
      field("execution_mode_preference", &R::execution_mode_preference).omit_if_absent(),
      field("scope", &R::scope).omit_if_absent(),
      field("return_provenance", &R::return_provenance).omit_if_absent(),
  };
};

template <>
struct RecordSchema<services::pemb::PembQueryRewriteRequest> {
  using R = services::pemb::PembQueryRewriteRequest;
  static constexpr std::string_view name = "PembQueryRewriteRequest";
  static constexpr FieldList fields{field("query", &R::query)};
};

template <>
struct RecordSchema<services::pemb::PembWireRequest> {
  using R = services::pemb::PembWireRequest;
  static constexpr std::string_view name = "PembWireRequest";
  // This order is the key order of the request line, which the tests compare byte for byte. Only
  // context is dropped when absent.
  static constexpr FieldList fields{
      field("version", &R::version),
      field("request_id", &R::request_id),
      field("trace_id", &R::trace_id),
      field("capability", &R::capability),
      field("context", &R::context).omit_if_absent(),
      field("input", &R::input),
  };
};

template <>
struct RecordSchema<services::pemb::PembWireError> {
  using R = services::pemb::PembWireError;
  static constexpr std::string_view name = "PembWireError";
  static constexpr FieldList fields{
      field("code", &R::code),
      field("message", &R::message),
  };
};

// A partial specialization gives each output type the same envelope. Decoding still needs a
// RecordSchema for Output itself, so a new capability adds its output record and schema and leaves
// this one alone.
template <class Output>
struct RecordSchema<services::pemb::PembWireResponse<Output>> {
  using R = services::pemb::PembWireResponse<Output>;
  static constexpr std::string_view name = "PembWireResponse";
  static constexpr FieldList fields{
      field("version", &R::version),
      field("request_id", &R::request_id),
      field("trace_id", &R::trace_id),
      field("ok", &R::ok),
      field("output", &R::output),
      field("meta", &R::meta),
      field("error", &R::error),
  };
};

template <>
struct RecordSchema<services::pemb::PembBuildIdentity> {
  using R = services::pemb::PembBuildIdentity;
  static constexpr std::string_view name = "PembBuildIdentity";
  static constexpr FieldList fields{field("protocol_version", &R::protocol_version)};
};

template <>
struct RecordSchema<services::pemb::PembExecutionModes> {
  using R = services::pemb::PembExecutionModes;
  static constexpr std::string_view name = "PembExecutionModes";
  static constexpr FieldList fields{
      field("deterministic", &R::deterministic),
      field("assisted", &R::assisted),
  };
};

template <>
struct RecordSchema<services::pemb::PembStatusOutput> {
  using R = services::pemb::PembStatusOutput;
  static constexpr std::string_view name = "PembStatusOutput";
  static constexpr FieldList fields{
      field("build_identity", &R::build_identity),
      field("enabled_execution_modes", &R::enabled_execution_modes),
  };
};

template <>
struct RecordSchema<services::pemb::PembExtractedFilters> {
  using R = services::pemb::PembExtractedFilters;
  static constexpr std::string_view name = "PembExtractedFilters";
  static constexpr FieldList fields{
      field("local_intent", &R::local_intent),
      field("fulfillment", &R::fulfillment),
      field("time_window", &R::time_window),
  };
};

template <>
struct RecordSchema<services::pemb::PembQueryRewriteOutput> {
  using R = services::pemb::PembQueryRewriteOutput;
  static constexpr std::string_view name = "PembQueryRewriteOutput";
  // None of these has a default in the schema, so a new field added here the same way would make
  // replies from a service that does not send it fail to decode.
  static constexpr FieldList fields{
      field("original_text", &R::original_text),
      field("normalized_text", &R::normalized_text),
      field("rewritten_text", &R::rewritten_text),
      field("query_terms", &R::query_terms),
      field("normalization_signals", &R::normalization_signals),
      field("ranking_hints", &R::ranking_hints),
      field("extracted_filters", &R::extracted_filters),
  };
};

}  // namespace fenwold::platform::json
