-- The German language file: the shipped texts are German already.
CREATE TABLE kvps ("key" TEXT PRIMARY KEY, value TEXT);
INSERT INTO kvps VALUES
  ('MaterialName.11', ''),
  ('User defined', 'Benutzerdefiniert (de)');
