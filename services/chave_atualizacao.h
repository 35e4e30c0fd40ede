#pragma once
// The public key (PEM, Ed25519) whose signatures make a program file an
// update: compiled in from the build's key file.
#include <QByteArray>

QByteArray ChavePublicaAtualizacao();
