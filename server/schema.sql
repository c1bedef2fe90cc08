-- The tracker's tables. Texts are utf8mb4 and compare exactly (no case folding, no trailing-blank
-- padding), so an application named "abc" never matches "ABC" or "abc ". E-mail and tags are searched
-- with LIKE and compare without regard to case.
CREATE TABLE IF NOT EXISTS `apps` (
  `ID` INT NOT NULL AUTO_INCREMENT,
  `description` VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (`ID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_nopad_bin;

CREATE TABLE IF NOT EXISTS `entrys` (
  `ID` INT NOT NULL AUTO_INCREMENT,
  `app` INT NOT NULL DEFAULT 0,
  `appname` VARCHAR(255) NOT NULL DEFAULT '',
  `type` TINYINT NOT NULL DEFAULT 0,
  `state` TINYINT NOT NULL DEFAULT 0,
  `title` VARCHAR(255) NOT NULL DEFAULT '',
  `description` TEXT NOT NULL,
  `info` TEXT NOT NULL,
  `email` VARCHAR(255) COLLATE utf8mb4_unicode_nopad_ci NOT NULL DEFAULT '',
  `tags` VARCHAR(255) COLLATE utf8mb4_unicode_nopad_ci NOT NULL DEFAULT '',
  `tstamp` DATETIME NOT NULL,
  PRIMARY KEY (`ID`),
  KEY `by_app` (`app`),
  KEY `by_order` (`type`, `state`, `tstamp`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_nopad_bin;
