#include "cli/help_texts.hpp"

namespace fenwold::cli {

const std::string_view top_level_help =
    "fenwold - local food trade on Nostr\n"
    "\n"
    "Start here\n"
    "  setup                 Guided first-time setup for sellers and buyers\n"
    "  status                Show what is ready and what needs attention\n"
    "\n"
    "Sell from your farm\n"
    "  farm                  Set up and publish your farm\n"
    "  sell                  Create, check, and publish listings\n"
    "\n"
    "Buy from the market\n"
    "  market                Update local market data and search listings\n"
    "  order                 Create and manage order requests\n"
    "\n"
    "Accounts and settings\n"
    "  account               Create, import, and manage local accounts\n"
    "  config                Show effective configuration\n"
    "\n"
    "Advanced and troubleshooting\n"
    "  doctor                Check readiness and suggest next steps\n"
    "  local                 Manage local market data storage\n"
    "  sync                  Inspect sync status and watch updates\n"
    "  relay                 Show relay configuration\n"
    "  net                   Show network posture\n"
    "  signer                Show signer readiness\n"
    "  rpc                   Show runtime bridge status\n"
    "  sirl                  Show sirl status\n"
    "  runtime               Manage runtimes\n"
    "  job                   Inspect background jobs\n"
    "  listing               Advanced listing commands\n"
    "  find                  Advanced search command\n"
    "\n"
    "Global options\n"
    "  --output <human|json|ndjson>\n"
    "  --json\n"
    "  --ndjson\n"
    "  --dry-run\n"
    "  --no-input\n"
    "  --yes\n"
    "  --quiet\n"
    "  --verbose\n"
    "  --trace\n"
    "  --no-color\n"
    "  --account <ACCOUNT>\n"
    "  --signer <SIGNER>\n"
    "  --relay <RELAY>\n"
    "\n"
    "Examples\n"
    "  fenwold setup seller\n"
    "  fenwold market search eggs\n"
    "  fenwold sell add tomatoes\n"
    "  fenwold order create --listing sf-tomatoes --bin bin-1 --qty 2\n";

const std::string_view setup_after_help =
    "Examples:\n"
    "  fenwold setup seller\n"
    "  fenwold setup buyer\n"
    "  fenwold setup both\n"
    "\n"
    "This workflow layer sits on top of the existing account, local, and farm "
    "commands.\n"
    "Use `fenwold account create` or `fenwold account select` explicitly when "
    "no actor is resolved.\n";

const std::string_view status_after_help =
    "Examples:\n"
    "  fenwold status\n"
    "  fenwold doctor\n"
    "  fenwold config show\n"
    "\n"
    "This workflow summary reflects the current readiness and configuration "
    "surfaces.\n"
    "When no actor is resolved, it points to explicit account commands "
    "instead of mutating account state.\n";

const std::string_view account_after_help =
    "Examples:\n"
    "  fenwold account create\n"
    "  fenwold account import ./identity.json\n"
    "  fenwold account view\n"
    "  fenwold account list\n"
    "  fenwold account select market-main\n"
    "  fenwold account clear-default\n"
    "  fenwold account remove market-main\n"
    "\n"
    "Select stores the default account. Clear-default removes the stored "
    "default without deleting accounts.\n"
    "\n"
    "Compatibility aliases: new, whoami, ls, use.\n";

const std::string_view farm_after_help =
    "Examples:\n"
    "  fenwold farm init\n"
    "  fenwold farm set delivery pickup\n"
    "  fenwold farm check\n"
    "  fenwold farm show --scope workspace\n"
    "  fenwold farm publish\n"
    "\n"
    "Compatibility paths: `farm setup`, `farm status`, and `farm get` remain "
    "available.\n";

const std::string_view market_after_help =
    "Examples:\n"
    "  fenwold market update\n"
    "  fenwold market search tomatoes\n"
    "  fenwold market view sf-tomatoes\n"
    "\n"
    "Compatibility paths: `sync pull`, `find`, and `listing get` remain "
    "available.\n";

const std::string_view sell_after_help =
    "Examples:\n"
    "  fenwold sell add tomatoes --pack \"1 kg\" --price \"10 USD/kg\" "
    "--stock 25\n"
    "  fenwold sell check ./listing.toml\n"
    "  fenwold sell publish ./listing.toml\n"
    "\n"
    "Compatibility path: the advanced `listing` command family remains "
    "available.\n";

const std::string_view order_after_help =
    "Examples:\n"
    "  fenwold order create --listing sf-tomatoes --bin bin-1 --qty 2\n"
    "  fenwold order view ord_demo\n"
    "  fenwold order list\n"
    "  fenwold order submit ord_demo --watch\n"
    "\n"
    "Compatibility aliases: new, get, ls.\n";

}  // namespace fenwold::cli
