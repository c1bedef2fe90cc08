<?php
// The application list: one record per application (ID, description).
require 'tracker.php';

$settings = kalmo_settings();
kalmo_check_password($settings);
$db = kalmo_connect($settings, 'reader');
if ($db === null || !kalmo_stream_records($db, 'SELECT `ID`, `description` FROM `apps` ORDER BY `ID`')) {
    http_response_code(500);
}
