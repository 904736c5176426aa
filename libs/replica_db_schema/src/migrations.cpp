#include "fenwold_replica_db_schema/migrations.hpp"

namespace fenwold_replica_db_schema {

// Each text is part of the file format: SQLite keeps the creation texts,
// and backups, exports and the schema hash read them byte for byte.
const std::array<fenwold_sql_core::migrations::SchemaMigration, 20> MIGRATIONS{{
    {"0000_init",
     "CREATE TABLE IF NOT EXISTS __migrations (\n"
        "    id INTEGER PRIMARY KEY,\n"
        "    name TEXT NOT NULL UNIQUE,\n"
        "    applied_at TEXT NOT NULL DEFAULT (datetime('now'))\n"
        ");",
     "DROP TABLE IF EXISTS __migrations;"},
    {"0001_log_error",
     "CREATE TABLE IF NOT EXISTS log_error (\n"
        "    id CHAR(36) PRIMARY KEY NOT NULL UNIQUE CHECK(length(id) = 36),\n"
        "    created_at DATETIME NOT NULL CHECK(length(created_at) = 24),\n"
        "    updated_at DATETIME NOT NULL CHECK(length(updated_at) = 24),\n"
        "    error TEXT NOT NULL,\n"
        "    message TEXT NOT NULL,\n"
        "    stack_trace TEXT,\n"
        "    cause TEXT,\n"
        "    app_system TEXT NOT NULL,\n"
        "    app_version TEXT NOT NULL,\n"
        "    nostr_pubkey TEXT NOT NULL,\n"
        "    data TEXT\n"
        ");",
     "DROP TABLE IF EXISTS log_error;"},
    {"0002_farm",
     "CREATE TABLE IF NOT EXISTS farm (\n"
        "    id CHAR(36) PRIMARY KEY NOT NULL UNIQUE CHECK(length(id) = 36),\n"
        "    created_at DATETIME NOT NULL CHECK(length(created_at) = 24),\n"
        "    updated_at DATETIME NOT NULL CHECK(length(updated_at) = 24),\n"
        "    d_tag TEXT NOT NULL,\n"
        "    pubkey TEXT NOT NULL,\n"
        "    name TEXT NOT NULL,\n"
        "    about TEXT,\n"
        "    website TEXT,\n"
        "    picture TEXT,\n"
        "    banner TEXT,\n"
        "    location_primary TEXT,\n"
        "    location_city TEXT,\n"
        "    location_region TEXT,\n"
        "    location_country TEXT\n"
        ");\n"
        "\n"
        "CREATE UNIQUE INDEX IF NOT EXISTS farm_pubkey_d_tag_idx ON farm(pubkey, d_tag);\n",
     "DROP TABLE IF EXISTS farm;"},
    {"0003_gcs_location",
     "CREATE TABLE IF NOT EXISTS gcs_location (\n"
        "    id CHAR(36) PRIMARY KEY NOT NULL UNIQUE CHECK(length(id) = 36),\n"
        "    created_at DATETIME NOT NULL CHECK(length(created_at) = 24),\n"
        "    updated_at DATETIME NOT NULL CHECK(length(updated_at) = 24),\n"
        "    d_tag TEXT NOT NULL,\n"
        "    lat REAL NOT NULL,\n"
        "    lng REAL NOT NULL,\n"
        "    geohash TEXT NOT NULL,\n"
        "    point TEXT NOT NULL,\n"
        "    polygon TEXT NOT NULL,\n"
        "    accuracy REAL,\n"
        "    altitude REAL,\n"
        "    tag_0 TEXT,\n"
        "    label TEXT,\n"
        "    area REAL,\n"
        "    elevation INTEGER,\n"
        "    soil TEXT,\n"
        "    climate TEXT,\n"
        "    gc_id TEXT,\n"
        "    gc_name TEXT,\n"
        "    gc_admin1_id TEXT,\n"
        "    gc_admin1_name TEXT,\n"
        "    gc_country_id TEXT,\n"
        "    gc_country_name TEXT\n"
        ");\n"
        "\n"
        "CREATE INDEX IF NOT EXISTS gcs_location_geohash_idx ON gcs_location(geohash);\n",
     "DROP TABLE IF EXISTS gcs_location;\n"},
    {"0004_trade_product",
     "CREATE TABLE IF NOT EXISTS trade_product (\n"
        "    id CHAR(36) PRIMARY KEY NOT NULL UNIQUE CHECK(length(id) = 36),\n"
        "    created_at DATETIME NOT NULL CHECK(length(created_at) = 24),\n"
        "    updated_at DATETIME NOT NULL CHECK(length(updated_at) = 24),\n"
        "    key TEXT NOT NULL,\n"
        "    category TEXT NOT NULL,\n"
        "    title TEXT NOT NULL,\n"
        "    summary TEXT NOT NULL,\n"
        "    process TEXT NOT NULL,\n"
        "    lot TEXT NOT NULL,\n"
        "    profile TEXT NOT NULL,\n"
        "    year INTEGER NOT NULL,\n"
        "    qty_amt INTEGER NOT NULL,\n"
        "    qty_unit CHAR(4) NOT NULL,\n"
        "    qty_label TEXT,\n"
        "    qty_avail INTEGER,\n"
        "    price_amt REAL NOT NULL,\n"
        "    price_currency CHAR(3) NOT NULL,\n"
        "    price_qty_amt INTEGER NOT NULL,\n"
        "    price_qty_unit CHAR(4) NOT NULL,\n"
        "    notes TEXT\n"
        ");",
     "DROP TABLE IF EXISTS trade_product;"},
    {"0005_nostr_profile",
     "CREATE TABLE IF NOT EXISTS nostr_profile (\n"
        "    id CHAR(36) PRIMARY KEY NOT NULL UNIQUE CHECK(length(id) = 36),\n"
        "    created_at DATETIME NOT NULL CHECK(length(created_at) = 24),\n"
        "    updated_at DATETIME NOT NULL CHECK(length(updated_at) = 24),\n"
        "    public_key CHAR(64) NOT NULL CHECK(length(public_key) = 64),\n"
        "    profile_type TEXT NOT NULL,\n"
        "    name TEXT NOT NULL,\n"
        "    display_name TEXT,\n"
        "    about TEXT,\n"
        "    website TEXT,\n"
        "    picture TEXT,\n"
        "    banner TEXT,\n"
        "    nip05 TEXT,\n"
        "    lud06 TEXT,\n"
        "    lud16 TEXT\n"
        ");\n",
     "DROP TABLE IF EXISTS nostr_profile;"},
    {"0006_nostr_relay",
     "CREATE TABLE IF NOT EXISTS nostr_relay (\n"
        "    id CHAR(36) PRIMARY KEY NOT NULL UNIQUE CHECK(length(id) = 36),\n"
        "    created_at DATETIME NOT NULL CHECK(length(created_at) = 24),\n"
        "    updated_at DATETIME NOT NULL CHECK(length(updated_at) = 24),\n"
        "    url TEXT NOT NULL UNIQUE,\n"
        "    relay_id TEXT,\n"
        "    name TEXT,\n"
        "    description TEXT,\n"
        "    pubkey TEXT,\n"
        "    contact TEXT,\n"
        "    supported_nips TEXT,\n"
        "    software TEXT,\n"
        "    version TEXT,\n"
        "    data TEXT\n"
        ");",
     "DROP TABLE IF EXISTS nostr_relay;"},
    {"0007_media_image",
     "CREATE TABLE IF NOT EXISTS media_image (\n"
        "    id CHAR(36) PRIMARY KEY NOT NULL UNIQUE CHECK(length(id) = 36),\n"
        "    created_at DATETIME NOT NULL CHECK(length(created_at) = 24),\n"
        "    updated_at DATETIME NOT NULL CHECK(length(updated_at) = 24),\n"
        "    file_path TEXT NOT NULL,\n"
        "    mime_type TEXT NOT NULL,\n"
        "    res_base TEXT NOT NULL,\n"
        "    res_path TEXT NOT NULL,\n"
        "    label TEXT,\n"
        "    description TEXT\n"
        ");",
     "DROP TABLE IF EXISTS media_image;"},
    {"0008_farm_gcs_location",
     "CREATE TABLE IF NOT EXISTS farm_gcs_location (\n"
        "    id CHAR(36) PRIMARY KEY NOT NULL UNIQUE CHECK(length(id) = 36),\n"
        "    created_at DATETIME NOT NULL CHECK(length(created_at) = 24),\n"
        "    updated_at DATETIME NOT NULL CHECK(length(updated_at) = 24),\n"
        "    farm_id CHAR(36) NOT NULL,\n"
        "    gcs_location_id CHAR(36) NOT NULL,\n"
        "    role TEXT NOT NULL,\n"
        "    FOREIGN KEY (farm_id) REFERENCES farm(id) ON DELETE CASCADE,\n"
        "    FOREIGN KEY (gcs_location_id) REFERENCES gcs_location(id) ON DELETE CASCADE,\n"
        "    UNIQUE (farm_id, gcs_location_id, role)\n"
        ");\n",
     "DROP TABLE IF EXISTS farm_gcs_location;\n"},
    {"0009_nostr_profile_relay",
     "CREATE TABLE IF NOT EXISTS nostr_profile_relay (\n"
        "    tb_pr CHAR(36),\n"
        "    tb_rl CHAR(36),\n"
        "    FOREIGN KEY (tb_pr) REFERENCES nostr_profile(id) ON DELETE CASCADE,\n"
        "    FOREIGN KEY (tb_rl) REFERENCES nostr_relay(id) ON DELETE CASCADE,\n"
        "    PRIMARY KEY (tb_pr, tb_rl)\n"
        ");",
     "DROP TABLE IF EXISTS nostr_profile_relay;"},
    {"0010_trade_product_location",
     "CREATE TABLE IF NOT EXISTS trade_product_location (\n"
        "    tb_tp CHAR(36),\n"
        "    tb_gl CHAR(36),\n"
        "    FOREIGN KEY (tb_tp) REFERENCES trade_product(id) ON DELETE CASCADE,\n"
        "    FOREIGN KEY (tb_gl) REFERENCES gcs_location(id) ON DELETE CASCADE,\n"
        "    PRIMARY KEY (tb_tp, tb_gl)\n"
        ");\n",
     "DROP TABLE IF EXISTS trade_product_location;"},
    {"0011_trade_product_media",
     "CREATE TABLE IF NOT EXISTS trade_product_media (\n"
        "    tb_tp CHAR(36),\n"
        "    tb_mu CHAR(36),\n"
        "    FOREIGN KEY (tb_tp) REFERENCES trade_product(id) ON DELETE CASCADE,\n"
        "    FOREIGN KEY (tb_mu) REFERENCES media_image(id) ON DELETE CASCADE,\n"
        "    PRIMARY KEY (tb_tp, tb_mu)\n"
        ");",
     "DROP TABLE IF EXISTS trade_product_media;"},
    {"0012_plot",
     "CREATE TABLE IF NOT EXISTS plot (\n"
        "    id CHAR(36) PRIMARY KEY NOT NULL UNIQUE CHECK(length(id) = 36),\n"
        "    created_at DATETIME NOT NULL CHECK(length(created_at) = 24),\n"
        "    updated_at DATETIME NOT NULL CHECK(length(updated_at) = 24),\n"
        "    d_tag TEXT NOT NULL,\n"
        "    farm_id CHAR(36) NOT NULL,\n"
        "    name TEXT NOT NULL,\n"
        "    about TEXT,\n"
        "    location_primary TEXT,\n"
        "    location_city TEXT,\n"
        "    location_region TEXT,\n"
        "    location_country TEXT,\n"
        "    FOREIGN KEY (farm_id) REFERENCES farm(id) ON DELETE CASCADE\n"
        ");\n"
        "\n"
        "CREATE UNIQUE INDEX IF NOT EXISTS plot_farm_d_tag_idx ON plot(farm_id, d_tag);\n",
     "DROP TABLE IF EXISTS plot;\n"},
    {"0013_plot_gcs_location",
     "CREATE TABLE IF NOT EXISTS plot_gcs_location (\n"
        "    id CHAR(36) PRIMARY KEY NOT NULL UNIQUE CHECK(length(id) = 36),\n"
        "    created_at DATETIME NOT NULL CHECK(length(created_at) = 24),\n"
        "    updated_at DATETIME NOT NULL CHECK(length(updated_at) = 24),\n"
        "    plot_id CHAR(36) NOT NULL,\n"
        "    gcs_location_id CHAR(36) NOT NULL,\n"
        "    role TEXT NOT NULL,\n"
        "    FOREIGN KEY (plot_id) REFERENCES plot(id) ON DELETE CASCADE,\n"
        "    FOREIGN KEY (gcs_location_id) REFERENCES gcs_location(id) ON DELETE CASCADE,\n"
        "    UNIQUE (plot_id, gcs_location_id, role)\n"
        ");\n",
     "DROP TABLE IF EXISTS plot_gcs_location;\n"},
    {"0014_farm_tag",
     "CREATE TABLE IF NOT EXISTS farm_tag (\n"
        "    id CHAR(36) PRIMARY KEY NOT NULL UNIQUE CHECK(length(id) = 36),\n"
        "    created_at DATETIME NOT NULL CHECK(length(created_at) = 24),\n"
        "    updated_at DATETIME NOT NULL CHECK(length(updated_at) = 24),\n"
        "    farm_id CHAR(36) NOT NULL,\n"
        "    tag TEXT NOT NULL,\n"
        "    FOREIGN KEY (farm_id) REFERENCES farm(id) ON DELETE CASCADE,\n"
        "    UNIQUE (farm_id, tag)\n"
        ");\n",
     "DROP TABLE IF EXISTS farm_tag;\n"},
    {"0015_plot_tag",
     "CREATE TABLE IF NOT EXISTS plot_tag (\n"
        "    id CHAR(36) PRIMARY KEY NOT NULL UNIQUE CHECK(length(id) = 36),\n"
        "    created_at DATETIME NOT NULL CHECK(length(created_at) = 24),\n"
        "    updated_at DATETIME NOT NULL CHECK(length(updated_at) = 24),\n"
        "    plot_id CHAR(36) NOT NULL,\n"
        "    tag TEXT NOT NULL,\n"
        "    FOREIGN KEY (plot_id) REFERENCES plot(id) ON DELETE CASCADE,\n"
        "    UNIQUE (plot_id, tag)\n"
        ");\n",
     "DROP TABLE IF EXISTS plot_tag;\n"},
    {"0016_farm_member",
     "CREATE TABLE IF NOT EXISTS farm_member (\n"
        "    id CHAR(36) PRIMARY KEY NOT NULL UNIQUE CHECK(length(id) = 36),\n"
        "    created_at DATETIME NOT NULL CHECK(length(created_at) = 24),\n"
        "    updated_at DATETIME NOT NULL CHECK(length(updated_at) = 24),\n"
        "    farm_id CHAR(36) NOT NULL,\n"
        "    member_pubkey CHAR(64) NOT NULL CHECK(length(member_pubkey) = 64),\n"
        "    role TEXT NOT NULL,\n"
        "    FOREIGN KEY (farm_id) REFERENCES farm(id) ON DELETE CASCADE,\n"
        "    UNIQUE (farm_id, member_pubkey, role)\n"
        ");\n",
     "DROP TABLE IF EXISTS farm_member;\n"},
    {"0017_farm_member_claim",
     "CREATE TABLE IF NOT EXISTS farm_member_claim (\n"
        "    id CHAR(36) PRIMARY KEY NOT NULL UNIQUE CHECK(length(id) = 36),\n"
        "    created_at DATETIME NOT NULL CHECK(length(created_at) = 24),\n"
        "    updated_at DATETIME NOT NULL CHECK(length(updated_at) = 24),\n"
        "    member_pubkey CHAR(64) NOT NULL CHECK(length(member_pubkey) = 64),\n"
        "    farm_pubkey CHAR(64) NOT NULL CHECK(length(farm_pubkey) = 64),\n"
        "    UNIQUE (member_pubkey, farm_pubkey)\n"
        ");\n",
     "DROP TABLE IF EXISTS farm_member_claim;\n"},
    {"0018_nostr_event_state",
     "CREATE TABLE IF NOT EXISTS nostr_event_state (\n"
        "    id CHAR(36) PRIMARY KEY NOT NULL UNIQUE CHECK(length(id) = 36),\n"
        "    created_at DATETIME NOT NULL CHECK(length(created_at) = 24),\n"
        "    updated_at DATETIME NOT NULL CHECK(length(updated_at) = 24),\n"
        "    key TEXT NOT NULL UNIQUE,\n"
        "    kind INTEGER NOT NULL,\n"
        "    pubkey CHAR(64) NOT NULL CHECK(length(pubkey) = 64),\n"
        "    d_tag TEXT NOT NULL,\n"
        "    last_event_id CHAR(64) NOT NULL CHECK(length(last_event_id) = 64),\n"
        "    last_created_at INTEGER NOT NULL,\n"
        "    content_hash TEXT NOT NULL\n"
        ");\n"
        "\n"
        "CREATE INDEX IF NOT EXISTS nostr_event_state_kind_idx ON nostr_event_state(kind);\n",
     "DROP TABLE IF EXISTS nostr_event_state;\n"},
    {"0019_repair_missing_indexes",
     "CREATE UNIQUE INDEX IF NOT EXISTS farm_pubkey_d_tag_idx ON farm(pubkey, d_tag);\n"
        "CREATE INDEX IF NOT EXISTS gcs_location_geohash_idx ON gcs_location(geohash);\n"
        "CREATE UNIQUE INDEX IF NOT EXISTS plot_farm_d_tag_idx ON plot(farm_id, d_tag);\n"
        "CREATE INDEX IF NOT EXISTS nostr_event_state_kind_idx ON nostr_event_state(kind);\n",
     "DROP INDEX IF EXISTS nostr_event_state_kind_idx;\n"
        "DROP INDEX IF EXISTS plot_farm_d_tag_idx;\n"
        "DROP INDEX IF EXISTS gcs_location_geohash_idx;\n"
        "DROP INDEX IF EXISTS farm_pubkey_d_tag_idx;\n"},
}};

}  // namespace fenwold_replica_db_schema
