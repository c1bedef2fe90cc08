<?php
// Runs one select and answers its rows as records. Only a single SELECT is run, by a read-only account.
require 'tracker.php';

$settings = kalmo_settings();
kalmo_check_password($settings);
$select = kalmo_statement();
if ($select === null || !preg_match('/^\s*select\b/i', $select)) {
    echo KALMO_FAILED;
    exit;
}
$db = kalmo_connect($settings, 'reader');
if ($db === null || !kalmo_stream_records($db, $select)) {
    echo KALMO_FAILED;
}
