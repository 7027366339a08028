-- A newer material database of version 23 or later into which the user's
-- data is pumped: the same languages, data sources and shipped rows as
-- source.sql, and three user materials -1, -2, -3 of its own with a user
-- construction.  AA_Info is set by the test.
INSERT INTO Language_ VALUES (1, 'de'), (2, 'en');
INSERT INTO Datasource VALUES (0, '', 1, 1, 1, 1), (1, 'http://example.org', 1, 1, 1, 1);
INSERT INTO Datasource_Language VALUES (0, 1, 'Benutzer'), (0, 2, 'User'), (1, 1, 'Lieferung'), (1, 2, 'Shipped');
INSERT INTO Materialcatalogue (Catalogue_Nr, Datasource_Nr, Ver_0, Ver_1, Ver_2, Ravo_2D) VALUES
  (1, 1, 1, 1, 1, 1), (2, 1, 1, 1, 1, 1);
INSERT INTO Materialcatalogue_Language VALUES (1, 1, 'Mauerwerk'), (1, 2, 'Masonry'), (2, 1, 'Putze'), (2, 2, 'Plasters');
INSERT INTO Constructioncatalogue (Catalogue_Nr, Datasource_Nr, Ver_0, Ver_1, Ver_2, Ravo_2D) VALUES (1, 1, 1, 1, 1, 1);
INSERT INTO Constructioncatalogue_Language VALUES (1, 1, 'Waende'), (1, 2, 'Walls');
INSERT INTO Material VALUES
  (1, 1, 1, 1, 1, 1, 255, 1, 2, 0, 1, 3, 0, 4, 1, 0, 0, 1, '2005-06-01', '2006-07-02'),
  (2, 1, 1, 1, 1, 1, 65280, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, NULL, NULL),
  (-1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, NULL, NULL),
  (-2, 0, 1, 1, 1, 1, 2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, NULL, NULL),
  (-3, 0, 1, 1, 1, 1, 3, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, NULL, NULL);
INSERT INTO Material_Language VALUES
  (1, 1, 'Ziegel', 'Vollziegel'), (1, 2, 'Brick', 'Solid brick'),
  (2, 1, 'Kalkputz', ''), (2, 2, 'Lime plaster', ''),
  (-1, 1, 'Alt eins', ''), (-1, 2, 'Old one', ''),
  (-2, 1, 'Alt zwei', ''), (-2, 2, 'Old two', ''),
  (-3, 1, 'Alt drei', ''), (-3, 2, 'Old three', '');
INSERT INTO Material_Materialcatalogue VALUES (1, 1), (2, 2), (-1, 1);
INSERT INTO Material_Quantity (Material_Nr, Bulk_Density, Porosity, Drying_Factor) VALUES
  (1, 1800, 0.31, 10), (2, 1600, 0.3, 10), (-1, 100, 0.5, 10), (-2, 200, 0.5, 10), (-3, 300, 0.5, 10);
INSERT INTO Construction VALUES (1, 1, 0.5, 1, 1, 1, 1, 0), (-1, 0, 1.5, 1, 1, 1, 1, 0);
INSERT INTO Construction_Material VALUES (1, 1, 1, 0.24), (1, 2, 2, 0.015), (-1, -1, 1, 0.1), (-1, -3, 2, 0.2);
INSERT INTO Construction_Language VALUES
  (1, 1, 'Standardwand', ''), (1, 2, 'Standard wall', ''), (-1, 1, 'Alte Wand', ''), (-1, 2, 'Old wall', '');
INSERT INTO Construction_Constructioncatalogue VALUES (1, 1), (-1, 1);
