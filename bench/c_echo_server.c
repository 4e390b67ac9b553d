/* The floor of a small call: a plain blocking-socket echo server, one thread per connection.
 * It reads length-prefixed frames (4 bytes big-endian, then the body) and writes each whole
 * frame back. A small frame costs one read and one write.
 *
 *   kolvera-bench-echo          listens on a free loopback port and prints it on stdout
 *
 * It runs until its standard input closes (the bench that started it ends). */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

enum { kBuffer = 1 << 20 };

static void* serve(void* arg) {
    const int fd = (int)(intptr_t)arg;
    char* buf = malloc(kBuffer);
    size_t have = 0;
    for (;;) {
        const ssize_t n = read(fd, buf + have, kBuffer - have);
        if (n <= 0) break;
        have += (size_t)n;
        /* Answer every whole frame in the buffer, in one write. */
        size_t done = 0;
        while (have - done >= 4) {
            uint32_t len;
            memcpy(&len, buf + done, 4);
            len = ntohl(len);
            if (len > kBuffer - 4) goto out;
            if (have - done < 4 + (size_t)len) break;
            done += 4 + (size_t)len;
        }
        if (done > 0) {
            for (size_t off = 0; off < done;) {
                const ssize_t w = write(fd, buf + off, done - off);
                if (w <= 0) goto out;
                off += (size_t)w;
            }
            memmove(buf, buf + done, have - done);
            have -= done;
        }
    }
out:
    free(buf);
    close(fd);
    return NULL;
}

static void* watchStdin(void* arg) {
    (void)arg;
    char c;
    while (read(0, &c, 1) > 0) {
    }
    exit(0);
}

int main(void) {
    const int l = socket(AF_INET, SOCK_STREAM, 0);
    struct sockaddr_in a;
    memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    if (l < 0 || bind(l, (struct sockaddr*)&a, sizeof a) != 0 || listen(l, 1024) != 0) return 1;
    socklen_t len = sizeof a;
    getsockname(l, (struct sockaddr*)&a, &len);
    printf("%d\n", ntohs(a.sin_port));
    fflush(stdout);
    pthread_t w;
    pthread_create(&w, NULL, watchStdin, NULL);
    for (;;) {
        const int fd = accept(l, NULL, NULL);
        if (fd < 0) continue;
        const int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        pthread_t t;
        pthread_attr_t at;
        pthread_attr_init(&at);
        pthread_attr_setdetachstate(&at, PTHREAD_CREATE_DETACHED);
        pthread_attr_setstacksize(&at, 64 * 1024);
        if (pthread_create(&t, &at, serve, (void*)(intptr_t)fd) != 0) close(fd);
        pthread_attr_destroy(&at);
    }
}
