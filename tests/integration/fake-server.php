<?php
// A one-connection server for what the real tracker server does not do on demand.
//   php fake-server.php stall PORT READY_FILE   accepts and never answers
//   php fake-server.php cut PORT READY_FILE     answers two whole records and half a third, then closes
//   php fake-server.php statements PORT READY_FILE
//                                                answers statements, one per connection: success when the
//                                                statement's last number is even, failure when it is odd
// READY_FILE is created once the port listens. The server ends by itself after 60 s at most.
[$mode, $port, $ready] = [$argv[1], (int)$argv[2], $argv[3]];
$server = stream_socket_server("tcp://127.0.0.1:$port", $code, $message);
if ($server === false) {
    fwrite(STDERR, "fake-server: cannot listen on $port: $message\n");
    exit(1);
}
touch($ready);
if ($mode === 'statements') {
    while (($client = stream_socket_accept($server, 10)) !== false) {
        $head = '';
        while (!str_contains($head, "\r\n\r\n") && !feof($client)) {
            $head .= fread($client, 4096);
        }
        preg_match_all('/\d+/', urldecode(explode(' ', $head)[1] ?? ''), $numbers);
        $last = (int)end($numbers[0]);
        $marker = $last % 2 === 0 ? "\x1E--Ok_oK--\r\n" : "\x1E--ERR_ERR--\r\n";
        fwrite($client, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n" . $marker);
        fclose($client);
    }
    exit(0);
}
$client = stream_socket_accept($server, 60);
if ($client === false) {
    exit(1);
}
if ($mode === 'stall') {
    sleep(60);
    exit(0);
}
// Read the request head before answering, as a server does.
$head = '';
while (!str_contains($head, "\r\n\r\n") && !feof($client)) {
    $head .= fread($client, 4096);
}
$rs = "\x1E";
$record = fn(array $fields) => 'REC:' . implode($rs, $fields) . $rs . 'RECorDEnD';
fwrite($client, "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n");
fwrite($client, $rs . '--DaTaReCORDstarT--');
fwrite($client, $record(['11', '2', 'Web shop', '1', '2', 'First', "two\nlines", '', 'a@b.org', 'ui', '2015-03-07 09:05:00']));
fwrite($client, $record(['12', '2', 'Web shop', '3', '0', 'Second', 'C:\\dir', 'x', 'c@d.org', 't1', '2016-12-31 23:59:59']));
fwrite($client, 'REC:13' . $rs . '2' . $rs . 'Web sh');
fclose($client);
