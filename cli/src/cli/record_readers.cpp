#include "cli/record_readers.hpp"

#include "cli/field_reader.hpp"

namespace fenwold::cli::records {

Read<RecordKeyArgs> read_record_key_args(ArgMatches& matches) {
  FieldReader field(matches);
  return field.finish(RecordKeyArgs{.key = field.text("key")});
}

Read<FindArgs> read_find_args(ArgMatches& matches) {
  FieldReader field(matches);
  return field.finish(FindArgs{.query = field.texts("query")});
}

Read<AccountImportArgs> read_account_import_args(ArgMatches& matches) {
  FieldReader field(matches);
  return field.finish(
      AccountImportArgs{.path = field.path("path"), .default_ = field.flag("default")});
}

Read<AccountUseArgs> read_account_use_args(ArgMatches& matches) {
  FieldReader field(matches);
  return field.finish(AccountUseArgs{.selector = field.text("selector")});
}

Read<AccountRemoveArgs> read_account_remove_args(ArgMatches& matches) {
  FieldReader field(matches);
  return field.finish(AccountRemoveArgs{.selector = field.text("selector")});
}

Read<FarmScopedArgs> read_farm_scoped_args(ArgMatches& matches) {
  FieldReader field(matches);
  return field.finish(FarmScopedArgs{
      .scope = field.optional_choice<FarmScope>("scope", farm_scope_values)});
}

Read<FarmInitArgs> read_farm_init_args(ArgMatches& matches) {
  FieldReader field(matches);
  return field.finish(FarmInitArgs{
      .scope = field.optional_choice<FarmScope>("scope", farm_scope_values),
      .farm_d_tag = field.optional_text("farm_d_tag"),
      .name = field.optional_text("name"),
      .display_name = field.optional_text("display_name"),
      .about = field.optional_text("about"),
      .website = field.optional_text("website"),
      .picture = field.optional_text("picture"),
      .banner = field.optional_text("banner"),
      .location = field.optional_text("location"),
      .city = field.optional_text("city"),
      .region = field.optional_text("region"),
      .country = field.optional_text("country"),
      .delivery_method = field.optional_text("delivery_method"),
  });
}

Read<FarmSetArgs> read_farm_set_args(ArgMatches& matches) {
  FieldReader field(matches);
  return field.finish(FarmSetArgs{
      .scope = field.optional_choice<FarmScope>("scope", farm_scope_values),
      .field = field.choice<FarmFieldArg>("field", farm_field_values),
      .value = field.texts("value"),
  });
}

Read<FarmPublishArgs> read_farm_publish_args(ArgMatches& matches) {
  FieldReader field(matches);
  return field.finish(FarmPublishArgs{
      .scope = field.optional_choice<FarmScope>("scope", farm_scope_values),
      .idempotency_key = field.optional_text("idempotency_key"),
      .signer_session_id = field.optional_text("signer_session_id"),
      .print_job = field.flag("print_job"),
      .print_event = field.flag("print_event"),
  });
}

Read<FarmSetupArgs> read_farm_setup_args(ArgMatches& matches) {
  FieldReader field(matches);
  return field.finish(FarmSetupArgs{
      .scope = field.optional_choice<FarmScope>("scope", farm_scope_values),
      .farm_d_tag = field.optional_text("farm_d_tag"),
      .name = field.text("name"),
      .display_name = field.optional_text("display_name"),
      .about = field.optional_text("about"),
      .website = field.optional_text("website"),
      .picture = field.optional_text("picture"),
      .banner = field.optional_text("banner"),
      .location = field.text("location"),
      .city = field.optional_text("city"),
      .region = field.optional_text("region"),
      .country = field.optional_text("country"),
      .delivery_method = field.text("delivery_method"),
  });
}

Read<JobWatchArgs> read_job_watch_args(ArgMatches& matches) {
  FieldReader field(matches);
  return field.finish(JobWatchArgs{
      .key = field.text("key"),
      .frames = field.optional_size("frames"),
      .interval_ms = field.u64("interval_ms"),
  });
}

Read<OrderWatchArgs> read_order_watch_args(ArgMatches& matches) {
  FieldReader field(matches);
  return field.finish(OrderWatchArgs{
      .key = field.text("key"),
      .frames = field.optional_size("frames"),
      .interval_ms = field.u64("interval_ms"),
  });
}

Read<ListingNewArgs> read_listing_new_args(ArgMatches& matches) {
  FieldReader field(matches);
  return field.finish(ListingNewArgs{
      .output = field.optional_path("output"),
      .key = field.optional_text("key"),
      .title = field.optional_text("title"),
      .category = field.optional_text("category"),
      .summary = field.optional_text("summary"),
      .bin_id = field.optional_text("bin_id"),
      .quantity_amount = field.optional_text("quantity_amount"),
      .quantity_unit = field.optional_text("quantity_unit"),
      .price_amount = field.optional_text("price_amount"),
      .price_currency = field.optional_text("price_currency"),
      .price_per_amount = field.optional_text("price_per_amount"),
      .price_per_unit = field.optional_text("price_per_unit"),
      .available = field.optional_text("available"),
      .label = field.optional_text("label"),
  });
}

Read<ListingFileArgs> read_listing_file_args(ArgMatches& matches) {
  FieldReader field(matches);
  return field.finish(ListingFileArgs{.file = field.path("file")});
}

Read<ListingMutationArgs> read_listing_mutation_args(ArgMatches& matches) {
  FieldReader field(matches);
  return field.finish(ListingMutationArgs{
      .file = field.path("file"),
      .idempotency_key = field.optional_text("idempotency_key"),
      .signer_session_id = field.optional_text("signer_session_id"),
      .print_job = field.flag("print_job"),
      .print_event = field.flag("print_event"),
  });
}

Read<LocalExportArgs> read_local_export_args(ArgMatches& matches) {
  FieldReader field(matches);
  return field.finish(LocalExportArgs{
      .format = field.choice<LocalExportFormat>("format", local_export_format_values),
      .output = field.path("output"),
  });
}

Read<LocalBackupArgs> read_local_backup_args(ArgMatches& matches) {
  FieldReader field(matches);
  return field.finish(LocalBackupArgs{.output = field.path("output")});
}

Read<OrderNewArgs> read_order_new_args(ArgMatches& matches) {
  FieldReader field(matches);
  return field.finish(OrderNewArgs{
      .listing = field.optional_text("listing"),
      .listing_addr = field.optional_text("listing_addr"),
      .bin_id = field.optional_text("bin_id"),
      .bin_count = field.optional_u32("bin_count"),
  });
}

Read<OrderSubmitArgs> read_order_submit_args(ArgMatches& matches) {
  FieldReader field(matches);
  return field.finish(OrderSubmitArgs{
      .key = field.text("key"),
      .watch = field.flag("watch"),
      .idempotency_key = field.optional_text("idempotency_key"),
      .signer_session_id = field.optional_text("signer_session_id"),
  });
}

Read<SellAddArgs> read_sell_add_args(ArgMatches& matches) {
  FieldReader field(matches);
  return field.finish(SellAddArgs{
      .product = field.text("product"),
      .file = field.optional_path("file"),
      .title = field.optional_text("title"),
      .category = field.optional_text("category"),
      .summary = field.optional_text("summary"),
      .pack = field.optional_text("pack"),
      .price_expr = field.optional_text("price_expr"),
      .stock = field.optional_text("stock"),
  });
}

Read<SellShowArgs> read_sell_show_args(ArgMatches& matches) {
  FieldReader field(matches);
  return field.finish(SellShowArgs{.file = field.path("file")});
}

Read<SellRepriceArgs> read_sell_reprice_args(ArgMatches& matches) {
  FieldReader field(matches);
  return field.finish(
      SellRepriceArgs{.file = field.path("file"), .price_expr = field.text("price_expr")});
}

Read<SellRestockArgs> read_sell_restock_args(ArgMatches& matches) {
  FieldReader field(matches);
  return field.finish(
      SellRestockArgs{.file = field.path("file"), .available = field.text("available")});
}

Read<SetupArgs> read_setup_args(ArgMatches& matches) {
  FieldReader field(matches);
  return field.finish(
      SetupArgs{.role = field.choice<SetupRole>("role", setup_role_values)});
}

Read<SyncWatchArgs> read_sync_watch_args(ArgMatches& matches) {
  FieldReader field(matches);
  return field.finish(SyncWatchArgs{
      .frames = field.size("frames"),
      .interval_ms = field.u64("interval_ms"),
  });
}

Read<RuntimeTargetArgs> read_runtime_target_args(ArgMatches& matches) {
  FieldReader field(matches);
  return field.finish(RuntimeTargetArgs{
      .runtime = field.text("runtime"),
      .instance = field.optional_text("instance"),
  });
}

Read<RuntimeConfigSetArgs> read_runtime_config_set_args(ArgMatches& matches) {
  FieldReader field(matches);
  return field.finish(RuntimeConfigSetArgs{
      .runtime = field.text("runtime"),
      .instance = field.optional_text("instance"),
      .key = field.text("key"),
      .value = field.text("value"),
  });
}

}  // namespace fenwold::cli::records
