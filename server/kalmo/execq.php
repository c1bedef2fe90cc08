<?php
// Runs one change statement (INSERT, UPDATE or DELETE on entrys or apps) and answers a marker.
require 'tracker.php';

$settings = kalmo_settings();
kalmo_check_password($settings);
$statement = kalmo_statement();
$shape = '/^\s*(insert\s+into|update|delete\s+from)\s+`?(entrys|apps)`?[\s(]/i';
if ($statement === null || !preg_match($shape, $statement)) {
    echo KALMO_FAILED;
    exit;
}
$db = kalmo_connect($settings, 'writer');
try {
    if ($db === null) {
        echo KALMO_FAILED;
    } else {
        $db->exec($statement);
        echo KALMO_OK;
    }
} catch (PDOException $e) {
    error_log('kalmo: statement failed: ' . $e->getMessage());
    echo KALMO_FAILED;
}
