-- The Quorvel database: twelve tables of orders, works, materials, stock
-- documents and moves, photos and reference books.
--
-- Load into an empty database, e.g.
--   mariadb -h127.0.0.1 -P33306 -uroot -p morwick < db/schema.sql
--
-- Choices made here (the program relies on none of them beyond the columns):
--   * Character set utf8mb4 with utf8mb4_general_ci, engine InnoDB.
--   * "text, N" columns are VARCHAR(N); long texts are LONGTEXT.
--   * Money (price, buyPrice) is DOUBLE, never DECIMAL: the program binds
--     these columns as floating-point fields.
--   * 16-bit integers are SMALLINT; dates with time are DATETIME, plain dates
--     DATE.
--   * Every column but the key is nullable without a default, so that "not
--     set" stays distinguishable (stock.main_id of a free document,
--     main.date_end of an order not yet issued), with one exception:
--     devtype.parent_id defaults to 0, so a type added without a parent is a
--     top-level type.
--   * No foreign keys: databases kept by earlier versions may hold rows that
--     point to deleted rows, which the lists show with empty names. The
--     program keeps references whole itself: it deletes an order or a stock
--     document together with the rows that belong to it, refuses to
--     delete a reference row that other rows still use, and every save
--     checks, in its transaction and under a shared lock, that the rows its
--     references point at are still there (another workstation may have
--     deleted one meanwhile).
--   * Indexes on the reference columns the lists and totals join on and the
--     delete checks look up (under a shared lock, so only the rows that
--     refer to the deleted ones are locked); they change no result.

SET NAMES utf8mb4;

CREATE TABLE IF NOT EXISTS `users` (
  `id`       INT NOT NULL AUTO_INCREMENT,
  `login`    VARCHAR(250) NULL,
  `name`     VARCHAR(250) NULL,
  `password` VARCHAR(250) NULL,
  `rights`   SMALLINT NULL,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS `client` (
  `id`      INT NOT NULL AUTO_INCREMENT,
  `name`    VARCHAR(250) NULL,
  `address` VARCHAR(250) NULL,
  `phone`   VARCHAR(100) NULL,
  `phone2`  VARCHAR(100) NULL,
  `comment` LONGTEXT NULL,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS `brand` (
  `id`   INT NOT NULL AUTO_INCREMENT,
  `name` VARCHAR(250) NULL,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS `devtype` (
  `id`        INT NOT NULL AUTO_INCREMENT,
  `name`      VARCHAR(250) NULL,
  `parent_id` INT NULL DEFAULT 0,
  PRIMARY KEY (`id`),
  KEY `devtype_parent` (`parent_id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS `fixprice` (
  `id`            INT NOT NULL AUTO_INCREMENT,
  `deviceType_id` INT NULL,
  `price`         DOUBLE NULL,
  `name`          VARCHAR(250) NULL,
  `description`   LONGTEXT NULL,
  PRIMARY KEY (`id`),
  KEY `fixprice_devtype` (`deviceType_id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS `config` (
  `id`      INT NOT NULL AUTO_INCREMENT,
  `name`    VARCHAR(250) NULL,
  `inn`     VARCHAR(50) NULL,
  `ogrn`    VARCHAR(50) NULL,
  `address` VARCHAR(250) NULL,
  `phone`   VARCHAR(250) NULL,
  `smsApi`  VARCHAR(250) NULL,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS `value` (
  `id`            INT NOT NULL AUTO_INCREMENT,
  `deviceType_id` INT NULL,
  `vendor`        VARCHAR(50) NULL,
  `name`          VARCHAR(250) NULL,
  `isFolder`      SMALLINT NULL,
  PRIMARY KEY (`id`),
  KEY `value_devtype` (`deviceType_id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS `main` (
  `id`         INT NOT NULL AUTO_INCREMENT,
  `date`       DATETIME NULL,
  `brand_id`   INT NULL,
  `devtype_id` INT NULL,
  `status`     VARCHAR(50) NULL,
  `client_id`  INT NULL,
  `model`      VARCHAR(150) NULL,
  `serial`     VARCHAR(150) NULL,
  `user_id`    INT NULL,
  `date_end`   DATETIME NULL,
  `defect`     LONGTEXT NULL,
  `comment`    LONGTEXT NULL,
  `warranty`   INT NULL,
  PRIMARY KEY (`id`),
  KEY `main_date_end` (`date_end`),
  KEY `main_client` (`client_id`),
  KEY `main_brand` (`brand_id`),
  KEY `main_devtype` (`devtype_id`),
  KEY `main_user` (`user_id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS `works` (
  `id`          INT NOT NULL AUTO_INCREMENT,
  `main_id`     INT NULL,
  `fixprice_id` INT NULL,
  `price`       DOUBLE NULL,
  `quantity`    SMALLINT NULL,
  PRIMARY KEY (`id`),
  KEY `works_main` (`main_id`),
  KEY `works_fixprice` (`fixprice_id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS `stock` (
  `id`      INT NOT NULL AUTO_INCREMENT,
  `date`    DATE NULL,
  `moveIn`  SMALLINT NULL,
  `main_id` INT NULL,
  `base`    VARCHAR(250) NULL,
  `comment` LONGTEXT NULL,
  `user_id` INT NULL,
  PRIMARY KEY (`id`),
  KEY `stock_main` (`main_id`),
  KEY `stock_user` (`user_id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS `stockmove` (
  `id`       INT NOT NULL AUTO_INCREMENT,
  `stock_id` INT NULL,
  `value_id` INT NULL,
  `quantity` INT NULL,
  `buyPrice` DOUBLE NULL,
  `price`    DOUBLE NULL,
  PRIMARY KEY (`id`),
  KEY `stockmove_stock` (`stock_id`),
  KEY `stockmove_value` (`value_id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS `photo` (
  `id`      INT NOT NULL AUTO_INCREMENT,
  `name`    VARCHAR(250) NULL,
  `main_id` INT NULL,
  PRIMARY KEY (`id`),
  KEY `photo_main` (`main_id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;
