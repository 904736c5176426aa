#pragma once

#include <expected>
#include <string>

#include "cli/arg_matches.hpp"
#include "cli/command.hpp"

// Leaf records filled from the matches of their own command.
namespace fenwold::cli::records {

template <class Record>
using Read = std::expected<Record, std::string>;

Read<RecordKeyArgs> read_record_key_args(ArgMatches& matches);
Read<FindArgs> read_find_args(ArgMatches& matches);
Read<AccountImportArgs> read_account_import_args(ArgMatches& matches);
Read<AccountUseArgs> read_account_use_args(ArgMatches& matches);
Read<AccountRemoveArgs> read_account_remove_args(ArgMatches& matches);
Read<FarmScopedArgs> read_farm_scoped_args(ArgMatches& matches);
Read<FarmInitArgs> read_farm_init_args(ArgMatches& matches);
Read<FarmSetArgs> read_farm_set_args(ArgMatches& matches);
Read<FarmPublishArgs> read_farm_publish_args(ArgMatches& matches);
Read<FarmSetupArgs> read_farm_setup_args(ArgMatches& matches);
Read<JobWatchArgs> read_job_watch_args(ArgMatches& matches);
Read<OrderWatchArgs> read_order_watch_args(ArgMatches& matches);
Read<ListingNewArgs> read_listing_new_args(ArgMatches& matches);
Read<ListingFileArgs> read_listing_file_args(ArgMatches& matches);
Read<ListingMutationArgs> read_listing_mutation_args(ArgMatches& matches);
Read<LocalExportArgs> read_local_export_args(ArgMatches& matches);
Read<LocalBackupArgs> read_local_backup_args(ArgMatches& matches);
Read<OrderNewArgs> read_order_new_args(ArgMatches& matches);
Read<OrderSubmitArgs> read_order_submit_args(ArgMatches& matches);
Read<SellAddArgs> read_sell_add_args(ArgMatches& matches);
Read<SellShowArgs> read_sell_show_args(ArgMatches& matches);
Read<SellRepriceArgs> read_sell_reprice_args(ArgMatches& matches);
Read<SellRestockArgs> read_sell_restock_args(ArgMatches& matches);
Read<SetupArgs> read_setup_args(ArgMatches& matches);
Read<SyncWatchArgs> read_sync_watch_args(ArgMatches& matches);
Read<RuntimeTargetArgs> read_runtime_target_args(ArgMatches& matches);
Read<RuntimeConfigSetArgs> read_runtime_config_set_args(ArgMatches& matches);

}  // namespace fenwold::cli::records
