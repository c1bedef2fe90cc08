<?php
// Shared code of the three tracker scripts. It lives outside the served folder, on PHP's include_path.
//
// Settings come from an ini file named by the environment variable KALMO_TRACKER_CONFIG (default:
// kalmo-tracker.ini beside this file): dsn, reader_user, reader_password, writer_user, writer_password,
// and the clients' password as password_base64 (or plain password). KALMO_TRACKER_PASSWORD, when set,
// overrides the clients' password.

declare(strict_types=1);

const KALMO_RS = "\x1E";
const KALMO_START = KALMO_RS . "--DaTaReCORDstarT--";
const KALMO_STOP = KALMO_RS . "--DaTaReCORDstoP--";
const KALMO_PASSWORD_ERROR = KALMO_RS . "ERRPASS\r\n";
const KALMO_OK = KALMO_RS . "--Ok_oK--\r\n";
const KALMO_FAILED = KALMO_RS . "--ERR_ERR--\r\n";

function kalmo_settings(): array
{
    $path = getenv('KALMO_TRACKER_CONFIG') ?: __DIR__ . '/kalmo-tracker.ini';
    $settings = is_readable($path) ? parse_ini_file($path, false, INI_SCANNER_RAW) : false;
    if (!is_array($settings)) {
        $settings = [];
    }
    if (isset($settings['password_base64'])) {
        $decoded = base64_decode($settings['password_base64'], true);
        $settings['password'] = $decoded === false ? '' : $decoded;
    }
    $password = getenv('KALMO_TRACKER_PASSWORD');
    if ($password !== false) {
        $settings['password'] = $password;
    }
    return $settings;
}

// Answers the password-error marker and ends the script unless the request carries the password.
function kalmo_check_password(array $settings): void
{
    header('Content-Type: text/plain; charset=utf-8');
    $expected = (string)($settings['password'] ?? '');
    $given = $_GET['pass'] ?? '';
    if ($expected === '' || !is_string($given) || !hash_equals($expected, $given)) {
        echo KALMO_PASSWORD_ERROR;
        exit;
    }
}

// $role is "reader" (SELECT only) or "writer".
function kalmo_connect(array $settings, string $role): ?PDO
{
    $dsn = $settings['dsn'] ?? '';
    $user = $settings[$role . '_user'] ?? '';
    $pass = $settings[$role . '_password'] ?? '';
    try {
        return new PDO($dsn, $user, $pass, [
            PDO::ATTR_ERRMODE => PDO::ERRMODE_EXCEPTION,
            PDO::ATTR_EMULATE_PREPARES => false,
            PDO::MYSQL_ATTR_MULTI_STATEMENTS => false,
            PDO::MYSQL_ATTR_INIT_COMMAND => "SET NAMES utf8mb4",
        ]);
    } catch (PDOException $e) {
        error_log('kalmo: cannot connect to the database: ' . $e->getMessage());
        return null;
    }
}

// The statement of the query parameter, or null. One trailing semicolon is allowed; the database
// connection refuses a second statement.
function kalmo_statement(): ?string
{
    $query = $_GET['query'] ?? null;
    if (!is_string($query) || $query === '' || str_contains($query, "\0")) {
        return null;
    }
    $query = rtrim($query, " \t\r\n");
    if (str_ends_with($query, ';')) {
        $query = rtrim(substr($query, 0, -1), " \t\r\n");
    }
    return $query === '' ? null : $query;
}

function kalmo_field(mixed $value): string
{
    return $value === null ? '' : (string)$value;
}

// Streams every row of a select as records: "REC:", each field followed by RS, "RECorDEnD".
function kalmo_stream_records(PDO $db, string $select): bool
{
    $db->setAttribute(PDO::MYSQL_ATTR_USE_BUFFERED_QUERY, false);
    try {
        $rows = $db->query($select, PDO::FETCH_NUM);
    } catch (PDOException $e) {
        error_log('kalmo: select failed: ' . $e->getMessage());
        return false;
    }
    echo KALMO_START;
    $out = '';
    foreach ($rows as $row) {
        $out .= 'REC:' . implode(KALMO_RS, array_map('kalmo_field', $row)) . KALMO_RS . 'RECorDEnD';
        if (strlen($out) >= 65536) {
            echo $out;
            $out = '';
        }
    }
    echo $out, KALMO_STOP;
    return true;
}
