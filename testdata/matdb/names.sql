-- The names of materials and constructions in every language.
CREATE TABLE material (id INTEGER PRIMARY KEY, de TEXT, en TEXT);
INSERT INTO material VALUES (10, 'Kalkputz', 'Lime plaster'), (11, 'Ziegel', NULL);
CREATE TABLE construction (id INTEGER PRIMARY KEY, de TEXT, en TEXT, fr TEXT);
INSERT INTO construction VALUES (1, 'Aussenwand', 'Outer wall', 'Mur extérieur');
