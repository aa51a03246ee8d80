-- The program's SQL statements, each under a "-- name:" line; the library
-- call StatementLines (app/sql/Statements.h) reads them. A statement is the
-- lines after its name up to the next name, without comment lines and
-- without the empty lines that end it. ":name" marks a value passed as a
-- parameter; "{name}" marks an identifier (a table or column the program
-- names, never a value) filled in by StatementWith, or "{ids}" a list of
-- whole numbers filled in by StatementWithIds; a list parameter ":ids"
-- inside IN ( ) is widened into one marker per value by ExpandListMarker.

-- The orders list (the data module's qMain). Line 16 is the filter line (it
-- begins with the filter marker), line 17 the sort line: the orders grid
-- rewrites both, so they stay separate lines and no other line begins with
-- the marker.
-- name: OrdersList
SELECT
  m.*,
  dt.name AS devtype,
  b.name AS brand,
  c.name AS client,
  c.address AS address,
  c.phone AS phone,
  c.phone2 AS phone2,
  u.name AS user
FROM main AS m
LEFT JOIN users AS u ON m.user_id=u.id
LEFT JOIN brand AS b ON m.brand_id=b.id
LEFT JOIN devtype AS dt ON m.devtype_id=dt.id
LEFT JOIN client AS c ON m.client_id=c.id
WHERE
1=1 AND 1=1
ORDER BY id DESC

-- The stock documents list (qStock): documents in the server's order.
-- name: StockDocuments
SELECT
s.*,
IF(s.moveIn=1,'Оприходование','Списание') AS move_in,
u.name AS user
FROM stock AS s
LEFT JOIN users AS u ON s.user_id=u.id

-- The top-level device types, the orders grid's lookup list.
-- name: TopDeviceTypes
SELECT * FROM `devtype` WHERE `parent_id` = 0

-- One row of a table, opened to delete its record (the data module's qRemove).
-- name: RowById
SELECT * FROM {table} WHERE id=:id

-- The order editor: the order, its works, its materials, its totals, its
-- photos and the top-level device types of its device list.
-- name: OrderById
SELECT * FROM main WHERE id=:mid
-- name: OrderWorks
SELECT w.id, w.main_id, w.fixprice_id, w.price, w.quantity, fp.name AS fixprice, (w.price*w.quantity) AS summa FROM works w LEFT JOIN fixprice fp ON w.fixprice_id=fp.id WHERE w.main_id = :mid

-- name: OrderMaterials
SELECT sm.*, (sm.quantity*sm.price) AS summa, v.name, v.vendor, s.main_id FROM stockmove AS sm LEFT JOIN value AS v ON sm.value_id=v.id LEFT JOIN stock AS s ON sm.stock_id=s.id WHERE s.main_id = :mid

-- The server does not carry the outer condition into the sums' subqueries.
-- name: OrderTotals
SELECT m.id, IF(w.sumWork IS NULL,0,w.sumWork) AS sumWork, IF(sm.sumStock IS NULL,0,sm.sumStock) AS sumStock, (IF(w.sumWork IS NULL,0,w.sumWork)+IF(sm.sumStock IS NULL,0,sm.sumStock)) AS sumAll FROM main AS m LEFT JOIN ( SELECT SUM(w.price*w.quantity) AS sumWork, w.main_id FROM works w GROUP BY w.main_id ) w ON w.main_id=m.id LEFT JOIN ( SELECT SUM(sm.price*sm.quantity) AS sumStock, s.main_id AS main_id FROM stockmove sm LEFT JOIN stock s ON s.id=sm.stock_id GROUP BY s.main_id ) sm ON sm.main_id=m.id WHERE m.id=:mid

-- name: OrderPhotos
SELECT * FROM photo WHERE main_id = :mid

-- name: EditorDeviceTypes
SELECT * FROM devtype WHERE parent_id=0

-- The phone of a client as the server holds it (the SMS notice's number).
-- name: ClientPhone
SELECT phone FROM client WHERE id=:id

-- The order's write-off document, found or appended through this query.
-- name: OrderStockDocument
SELECT * FROM stock WHERE main_id=:mid

-- The printed forms: the order with its names, and its works and materials.
-- name: PrintedOrder
SELECT m.*, u.name AS user, c.name AS client, c.phone AS phone, b.name AS brand, dt.name AS devtype FROM main AS m LEFT JOIN users AS u ON m.user_id=u.id LEFT JOIN client AS c ON m.client_id=c.id LEFT JOIN brand AS b ON m.brand_id=b.id LEFT JOIN devtype AS dt ON m.devtype_id=dt.id WHERE m.id = :mid

-- name: PrintedOrderLines
SELECT fp.name AS name, w.price AS price, w.quantity AS quantity, w.main_id AS main_id, (w.quantity*w.price) AS total FROM works w LEFT JOIN fixprice AS fp ON fp.id = w.fixprice_id WHERE w.main_id = :vmid UNION ALL SELECT v.name AS name, sm.price AS price, sm.quantity AS quantity, s.main_id AS main_id, (sm.quantity*sm.price) AS total FROM stockmove sm LEFT JOIN stock AS s ON sm.stock_id=s.id LEFT JOIN value AS v ON sm.value_id=v.id WHERE s.main_id = :smid

-- The lines of a stock document.
-- name: StockDocumentLines
SELECT sm.*, v.name, v.vendor FROM stockmove AS sm LEFT JOIN value AS v ON sm.value_id=v.id WHERE stock_id = :sid

-- An item's residue: the item, the quantities of its incoming and of its
-- write-off lines, and their difference. The item is also named inside both
-- sums: the server does not carry the outer condition into them and would
-- otherwise add up every line of the stock to show one item.
-- name: ItemResidue
SELECT v.*, IF(tIn.quantityIn IS NULL,0,tIn.quantityIn) AS quantityIn, IF(tOut.quantityOut IS NULL,0,tOut.quantityOut) AS quantityOut, (IF(tIn.quantityIn IS NULL,0,tIn.quantityIn) - IF(tOut.quantityOut IS NULL,0,tOut.quantityOut)) AS total FROM value AS v LEFT JOIN ( SELECT tIn.quantityIn, tIn.value_id FROM ( SELECT SUM(quantity) AS quantityIn, sm.value_id AS value_id FROM stockmove sm LEFT JOIN stock s ON s.id=sm.stock_id WHERE s.moveIn=1 AND sm.value_id=:vid GROUP BY sm.value_id ) tIn ) tIn ON tIn.value_id=v.id LEFT JOIN ( SELECT tOut.quantityOut, tOut.value_id FROM ( SELECT SUM(quantity) AS quantityOut, sm.value_id AS value_id FROM stockmove sm LEFT JOIN stock s ON s.id=sm.stock_id WHERE s.moveIn=0 AND sm.value_id=:vid GROUP BY sm.value_id ) tOut ) AS tOut ON tOut.value_id=v.id WHERE v.id=:vid

-- An item's stock lines, with the operation's name (the order editor's line
-- dialog) or without it (the stock document's line dialog).
-- name: ItemHistoryNamed
SELECT sm.*, s.moveIn, IF(s.moveIn=1,'Оприходование','Списание') AS move_in, v.name, v.vendor FROM stockmove AS sm LEFT JOIN stock AS s ON sm.stock_id=s.id LEFT JOIN value AS v ON sm.value_id=v.id WHERE sm.value_id = :vid

-- name: ItemHistory
SELECT sm.*, s.moveIn, v.name, v.vendor FROM stockmove AS sm LEFT JOIN stock AS s ON sm.stock_id=s.id LEFT JOIN value AS v ON sm.value_id=v.id WHERE sm.value_id = :vid

-- The cash report over a period; the period is also applied inside the
-- orders' sums, which the server would otherwise add up for every order.
-- name: CashReport
SELECT t1.*, IF(SUM(sm.quantity*sm.buyPrice) IS NULL,0,SUM(sm.quantity*sm.buyPrice)) AS sm_buyTotal, IF(SUM(sm.quantity*sm.price) IS NULL,0,SUM(sm.quantity*sm.price)) AS sm_total FROM ( SELECT m.id, m.date_end, b.name AS brand, m.model, SUM(w.quantity*w.price) AS w_total FROM main AS m LEFT JOIN brand AS b ON b.id=m.brand_id LEFT JOIN works AS w ON w.main_id=m.id WHERE m.date_end BETWEEN STR_TO_DATE(:dfrom, '%Y-%m-%d %H:%i:%s') AND STR_TO_DATE(:dto, '%Y-%m-%d %H:%i:%s') GROUP BY m.id ) AS t1 LEFT JOIN ( SELECT sm.quantity, sm.buyPrice, sm.price, s.main_id AS main_id FROM stockmove AS sm LEFT JOIN stock AS s ON sm.stock_id=s.id ) sm ON sm.main_id=t1.id WHERE date_end BETWEEN STR_TO_DATE(:dfrom, '%Y-%m-%d %H:%i:%s') AND STR_TO_DATE(:dto, '%Y-%m-%d %H:%i:%s') GROUP BY t1.id

-- The items catalogue: the items with their residues (35 lines; the window
-- adds empty lines up to its filter line).
-- name: ItemsWithResidues
SELECT v.*,
IF(tIn.quantityIn IS NULL,0,tIn.quantityIn) AS quantityIn,
IF(tOut.quantityOut IS NULL,0,tOut.quantityOut) AS quantityOut,
(IF(tIn.quantityIn IS NULL,0,tIn.quantityIn) -
IF(tOut.quantityOut IS NULL,0,tOut.quantityOut)) AS total
FROM value AS v
LEFT JOIN (
SELECT
tIn.quantityIn,
tIn.value_id
FROM (
SELECT
SUM(quantity) AS quantityIn,
sm.value_id AS value_id
FROM stockmove sm
LEFT JOIN stock s ON s.id=sm.stock_id
WHERE s.moveIn=1
GROUP BY sm.value_id
) tIn
) tIn ON tIn.value_id=v.id
LEFT JOIN (
SELECT
tOut.quantityOut,
tOut.value_id
FROM (
SELECT
SUM(quantity) AS quantityOut,
sm.value_id AS value_id
FROM stockmove sm
LEFT JOIN stock s ON s.id=sm.stock_id
WHERE s.moveIn=0
GROUP BY sm.value_id
) tOut
) AS tOut
ON tOut.value_id=v.id

-- The items catalogue's filter line: the items of the chosen device types.
-- The catalogue's texts carry their ids written out ({ids}: whole numbers
-- the program read from the server, filled by StatementWithIds), as the
-- catalogue's filter line is shown and kept in that form.
-- name: ItemsOfDeviceTypesFilter
WHERE deviceType_id IN({ids})

-- The device types under one parent, and under any of several parents.
-- name: DeviceTypesOfParent
SELECT * FROM devtype WHERE parent_id = :pid

-- name: DeviceTypesOfParents
SELECT * FROM devtype WHERE parent_id IN({ids})

-- The deletes of the lists: how many rows of {table} point at the rows
-- being deleted ({rows}: a condition on the pointing column, filled by
-- StatementWithIdSet); the same under a shared lock inside the delete's
-- transaction; the ids of such rows (under the lock, for a table that
-- points at itself); their delete. The rows' own delete is the same
-- statement over their `id`.
-- name: ReferenceCount
SELECT COUNT(*) FROM `{table}` WHERE {rows}

-- name: ReferenceCountLocking
SELECT COUNT(*) FROM `{table}` WHERE {rows} LOCK IN SHARE MODE

-- name: ReferenceIds
SELECT `id` FROM `{table}` WHERE {rows}

-- name: ReferenceIdsLocking
SELECT `id` FROM `{table}` WHERE {rows} LOCK IN SHARE MODE

-- name: ReferenceDelete
DELETE FROM `{table}` WHERE {rows}

-- The rows of {table} that belong, through {column}, to rows of {owner}
-- that point at the rows being deleted ({rows} on o's column): an
-- order's write-off lines, counted and deleted without reading the
-- documents' ids.
-- name: ReferenceCountThrough
SELECT COUNT(*) FROM `{table}` AS d JOIN `{owner}` AS o ON o.`id` = d.`{column}` WHERE {rows}

-- name: ReferenceDeleteThrough
DELETE d FROM `{table}` AS d JOIN `{owner}` AS o ON o.`id` = d.`{column}` WHERE {rows}
