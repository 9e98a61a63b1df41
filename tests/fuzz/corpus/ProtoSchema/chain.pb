
ö
chain.proto"&
L0
value (
next (2.L1"&
L1
value (
next (2.L2"&
L2
value (
next (2.L3"&
L3
value (
next (2.L4"&
L4
value (
next (2.L5"&
L5
value (
next (2.L6"&
L6
value (
next (2.L7"&
L7
value (
next (2.L8"&
L8
value (
next (2.L9"'
L9
value (
next (2.L10"(
L10
value (
next (2.L11"(
L11
value (
next (2.L12"(
L12
value (
next (2.L13"(
L13
value (
next (2.L14"(
L14
value (
next (2.L15"(
L15
value (
next (2.L16"(
L16
value (
next (2.L17"(
L17
value (
next (2.L18"(
L18
value (
next (2.L19"(
L19
value (
next (2.L20"(
L20
value (
next (2.L21"(
L21
value (
next (2.L22"(
L22
value (
next (2.L23"(
L23
value (
next (2.L24"(
L24
value (
next (2.L25"(
L25
value (
next (2.L26"(
L26
value (
next (2.L27"(
L27
value (
next (2.L28"(
L28
value (
next (2.L29"(
L29
value (
next (2.L30"(
L30
value (
next (2.L31"(
L31
value (
next (2.L32"(
L32
value (
next (2.L33"(
L33
value (
next (2.L34"(
L34
value (
next (2.L35"(
L35
value (
next (2.L36"(
L36
value (
next (2.L37"(
L37
value (
next (2.L38"(
L38
value (
next (2.L39"
L39
value (