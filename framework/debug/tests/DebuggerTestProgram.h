#pragma once

// The program the debugger tests stop in: globals, locals and arguments of the kinds a user
// looks at (structures, unions, anonymous members, bit fields, arrays of one and two
// dimensions, pointers, enumerations, a linked list and a tree with a header node). The
// marker "stop" is on the line the tests break at.
inline const char *const debuggerTestProgram = R"(#include <stdint.h>

struct point { int x; short y; char tag; };
struct flags { unsigned a : 3; unsigned b : 5; unsigned c : 12; int d; unsigned e : 1; };
union number { int i; float f; unsigned char bytes[4]; };
struct record {
    int id;
    struct point where;
    union { int whole; short half; };
    char name[8];
    int grid[2][3];
    struct point *next;
    const char *label;
};
enum colour { RED, GREEN = 5, BLUE };
typedef struct node { int value; struct node *next; } Node;
typedef struct tree_node { int key; struct tree_node *left, *right, *parent; } TreeNode;
struct tree { TreeNode header; int size; };

int counter = 7;
static short shorty = -12;
unsigned long long big = 0x123456789abcdefULL;
long long negative = -5000000000LL;
double ratio = 2.5;
float half = 0.5f;
char message[] = "hello";
int matrix[3][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
struct point origin = {3, -4, 'o'};
struct flags bits = {5, 17, 1000, -2, 1};
union number number = {.f = 1.5f};
struct record records[2] = {
    {1, {10, 20, 'a'}, {.whole = 77}, "first", {{1, 2, 3}, {4, 5, 6}}, &origin, "one"},
    {2, {30, 40, 'b'}, {.half = -3}, "second", {{7, 8, 9}, {10, 11, 12}}, 0, "two"},
};
enum colour paint = BLUE;
struct point *cursor = &origin;
int *nowhere = 0;
Node third = {3, 0}, second = {2, &third}, first = {1, &second};
Node *head = &first;
extern struct tree numbers;
extern TreeNode t1, t2, t3, t4, t5;
TreeNode t1 = {1, 0, 0, &t2}, t2 = {2, &t1, 0, &t3}, t3 = {3, &t2, &t4, &numbers.header};
TreeNode t4 = {4, 0, &t5, &t3}, t5 = {5, 0, 0, &t4};
struct tree numbers = {{0, &t1, &t5, &t3}, 5};
char big_buffer[3000];
volatile int sink;

int __attribute__((noinline)) work(int count, struct point *p, char letter)
{
    int local = count * 3;
    struct point copy = *p;
    int values[4] = {1, 2, 3, 4};
    {
        int inner = local + copy.x;
        sink = inner + values[count & 3] + letter + shorty; /* stop */
    }
    return local + copy.y;
}

int main(void)
{
    big_buffer[2999] = 1;
    sink = bits.a + records[1].id + number.i + paint + (int)big + (int)negative + (int)ratio + (int)half + message[0]
           + matrix[2][3] + (cursor != 0) + (nowhere == 0) + head->value + numbers.size + big_buffer[0];
    counter += work(5, &origin, 'z');
    return counter;
}
)";
