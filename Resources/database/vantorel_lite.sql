-- Template client database: the tables every client folder starts from.
CREATE TABLE IF NOT EXISTS vantorel_config (cfg_type TEXT PRIMARY KEY, cfg_value TEXT);
