-- The shipped material database: texts in German.  Product masks: 1 and 2
-- are two editions; rows with 3 belong to both.
CREATE TABLE DB_Version (Major INTEGER, Minor INTEGER);
INSERT INTO DB_Version VALUES (1, 9), (2, 7), (2, 3);

CREATE TABLE Catalog (id INTEGER PRIMARY KEY, parent_id INTEGER, Name TEXT, Info TEXT, RAVO_Version INTEGER);
INSERT INTO Catalog VALUES
  (1, 1, 'Baustoffe', 'Alle Baustoffe', 1),
  (2, 2, 'Nur Ausgabe zwei', NULL, 2),
  (3, 3, 'Quelle drei', NULL, 3),
  (5, 1, 'Ausserhalb der Bereiche', NULL, 1),
  (100, 1, 'Konstruktionen erste', NULL, 1),
  (105, 1, 'Wände', 'Wandaufbauten', 1),
  (999, 1, 'Konstruktionen letzte', NULL, 1),
  (1000, 1, 'Putze', 'Innen- und Aussenputze', 1),
  (1005, 3, 'Dämmstoffe', NULL, 1),
  (1006, 1, 'Andere Ausgabe', NULL, 2),
  (2000, 2000, 'Eigene Wurzel', NULL, 1);

CREATE TABLE Material (
  id INTEGER PRIMARY KEY, Name TEXT, Info TEXT, ProductInfo TEXT, color INTEGER, generated INTEGER,
  isProduct INTEGER, manufacturer_nr INTEGER, "date" INTEGER, "update" INTEGER, generationMode INTEGER,
  Bulk_Density DOUBLE, Porosity DOUBLE, Specific_Heat_Capacity_Dry DOUBLE, Thermal_Conductivity_Dry DOUBLE,
  Vapour_Diffusion_Resistance_Dry DOUBLE, Reference_Water_Content DOUBLE, Free_Water_Saturation DOUBLE,
  Water_Absorption_Coefficient DOUBLE, Thermal_Conductivity_Supplement DOUBLE, Typical_Water_Content DOUBLE,
  Additional_RH DOUBLE, Additional_Water_Content DOUBLE, Drying_Factor DOUBLE,
  Thermal_Conductivity_Supplement_T DOUBLE, Thermal_Conductivity_Designvalue DOUBLE, RAVO_Version INTEGER);
INSERT INTO Material VALUES
  (10, 'Kalkputz', 'Putz\ninnen', 'Sack 25 kg', 255, 5, 1, 7, 1999, -1999, 2,
   1600, 0.3, 850, 0.7, 12, 30, 250, 0.05, 0.001, 8, 0.8, 10, 3, 0.0002, 0.8, 1),
  (11, 'Ziegel', NULL, NULL, 128, 0, 0, 0, 1600000000000, 1600000001999, 0,
   1800, 0.35, 900, 0.6, 10, 40, 300, 0.1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 3),
  (12, 'Holzfaser', 'Nur Ausgabe zwei', NULL, 1, 0, 0, 0, 0, 0, 0,
   150, 0.9, 2000, 0.04, 3, 20, 500, 0.01, 0, 0, 0, 0, 0, 0, 0, 2),
  (13, NULL, 'Ohne Namen', NULL, 0, 0, 0, 0, 0, 0, 0,
   1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1),
  (14, 'Mineralwolle', 'Gespeicherte Info', NULL, 2, 0, 0, 0, 0, 0, 0,
   30, 0.95, 840, 0.035, 1, 1, 900, 0, 0, 0, 0, 0, 0, 0, 0.04, 1),
  (15, 'Lehmputz', NULL, NULL, 3, 0, 0, 0, 0, 0, 0,
   1700, 0.3, 1000, 0.8, 8, 30, 280, 0.08, 0, 0, 0, 0, 0, 0, 0, 1);

CREATE TABLE Material_Catalog (material_id INTEGER, catalog_id INTEGER);
INSERT INTO Material_Catalog VALUES (10, 1000), (10, 1005), (11, 1000), (12, 1000), (14, 1005), (15, 1000);

CREATE TABLE Material_Thickness (id INTEGER, thickness DOUBLE);
INSERT INTO Material_Thickness VALUES (10, 0.02), (10, 0.01), (10, 0.015), (11, 0.24);

-- Material_En_T is missing, as in older databases.
CREATE TABLE Material_Soriso (id INTEGER, X DOUBLE, Y DOUBLE);
CREATE TABLE Material_DwS (id INTEGER, X DOUBLE, Y DOUBLE);
CREATE TABLE Material_DwR (id INTEGER, X DOUBLE, Y DOUBLE);
CREATE TABLE Material_My_W (id INTEGER, X DOUBLE, Y DOUBLE);
CREATE TABLE Material_Lambda_W (id INTEGER, X DOUBLE, Y DOUBLE);
CREATE TABLE Material_Lambda_T (id INTEGER, X DOUBLE, Y DOUBLE);
INSERT INTO Material_Soriso VALUES (10, 0.8, 20), (10, 0.0, 0), (10, 0.5, 8), (11, 1.0, 300);
INSERT INTO Material_My_W VALUES (10, 100, 9), (10, 0, 12);

CREATE TABLE Construction (id INTEGER PRIMARY KEY, Name TEXT, Info TEXT, rt_value DOUBLE, RAVO_Version INTEGER,
  "date" INTEGER, "update" INTEGER);
INSERT INTO Construction VALUES
  (1, 'Aussenwand', 'Gespeicherte Wandinfo', 2.5, 1, 1600000000000, 1600000000000),
  (2, 'Innenwand', NULL, 0.8, 3, 1600000000000, 1600000000000),
  (3, 'Leere Wand', 'Ohne Schichten', 0, 1, 0, 0),
  (4, 'Nur Ausgabe zwei', NULL, 1, 2, 0, 0);

CREATE TABLE Construction_Catalog (construction_id INTEGER, catalog_id INTEGER);
INSERT INTO Construction_Catalog VALUES (1, 105), (1, 100), (2, 105), (4, 105);

CREATE TABLE Construction_Material (construction_id INTEGER, element_id INTEGER, position INTEGER,
  thickness DOUBLE, type INTEGER);
INSERT INTO Construction_Material VALUES
  (1, 10, 3, 0.015, 0), (1, 11, 1, 0.24, 0), (1, 14, 2, 0.1, 0), (2, 1, 1, 0.3, 1);

CREATE TABLE RainLoad_Ashrae_FE (Name_Id INTEGER, Exposure_Id INTEGER, FE DOUBLE);
CREATE TABLE RainLoad_Ashrae_FE_Name (id INTEGER PRIMARY KEY, sortid INTEGER, Name_SI TEXT, Name_IP TEXT);
CREATE TABLE RainLoad_Ashrae_FE_Exposure (id INTEGER PRIMARY KEY, Name TEXT);
INSERT INTO RainLoad_Ashrae_FE_Name VALUES (1, 2, 'Höhe bis 10 m', 'height up to 33 ft'), (2, 1, 'Höhe über 10 m', 'height over 33 ft');
INSERT INTO RainLoad_Ashrae_FE_Exposure VALUES (1, 'geschützt'), (2, 'exponiert');
INSERT INTO RainLoad_Ashrae_FE VALUES (1, 1, 1.0), (2, 2, 1.5);

CREATE TABLE RainLoad_Ashrae_FD (id INTEGER PRIMARY KEY, sortid INTEGER, Name TEXT, fd DOUBLE);
INSERT INTO RainLoad_Ashrae_FD VALUES (1, 2, 'Steildach', 0.5), (2, 1, 'Kein Dach', 1.0);

CREATE TABLE RainLoad_ZBP (id INTEGER PRIMARY KEY, sortid INTEGER, Name_SI TEXT, Name_IP TEXT, R1 DOUBLE, R2 DOUBLE);
INSERT INTO RainLoad_ZBP VALUES (1, 1, 'Schlagregen SI', 'driving rain IP', 0, 0.07), (2, 2, 'Nur SI', NULL, 0, 0.2);

CREATE TABLE Surface_Sd (id INTEGER PRIMARY KEY, sortid INTEGER, Name TEXT, Sd DOUBLE, Perm DOUBLE, side INTEGER,
  RAVO_Version INTEGER);
INSERT INTO Surface_Sd VALUES
  (1, 3, 'Anstrich aussen', 0.1, 2e-9, 1, 1),
  (2, 1, 'Anstrich innen', 0.5, 4e-10, 2, 1),
  (3, 2, 'Beidseitig', 1.0, 2e-10, 3, 1),
  (4, 0, 'Andere Ausgabe', 2.0, 1e-10, 3, 2);

CREATE TABLE Reflection (id INTEGER PRIMARY KEY, sortid INTEGER, Name TEXT, R DOUBLE);
INSERT INTO Reflection VALUES (1, 2, 'Gras', 0.2), (2, 1, 'Schnee', 0.8);

CREATE TABLE Absorption_Emission (id INTEGER PRIMARY KEY, sortid INTEGER, Name TEXT, A DOUBLE, E DOUBLE,
  RAVO_Version INTEGER);
INSERT INTO Absorption_Emission VALUES
  (1, 1, 'Putz weiss', 0.4, 0.9, 1),
  (2, 1, 'Putz grau', 0.6, 0.9, 1),
  (3, 0, 'Ziegel rot', 0.68, 0.9, 3),
  (4, 0, 'Andere Ausgabe', 0.5, 0.9, 2);

CREATE TABLE Shading (id INTEGER PRIMARY KEY, sortid INTEGER, Name TEXT, Info TEXT, A DOUBLE, E DOUBLE);
INSERT INTO Shading VALUES
  (-1, 0, 'Benutzerdefiniert', 'nicht benutzt', 0, 0),
  (1, 1, 'Keine Verschattung', 'Freie Lage', 1.0, 1.0),
  (2, 2, 'Vordach', NULL, 0.7, 0.9);

CREATE TABLE Material_Images (id INTEGER, Path TEXT, language_id INTEGER, sort_id INTEGER);
INSERT INTO Material_Images VALUES
  (10, 'img\10_1.png', -1, 1),
  (10, 'img\10_2.png', -1, 2),
  (10, 'img\10_2_en.png', 1, 2),
  (10, 'img\10_3.png', -1, 3),
  (11, 'img\missing.png', -1, 1),
  (12, '..\outside.png', -1, 1);

CREATE TABLE Manufacturer_Icons (id INTEGER, Path TEXT, language_id INTEGER);
INSERT INTO Manufacturer_Icons VALUES (7, 'logo\7.png', -1), (7, 'logo\7_en.png', 1), (8, 'logo\8_fr.png', 4);
