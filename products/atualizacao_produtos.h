#pragma once
// The item register's steps of the recorded schema upgrade.
#include "services/passos_atualizacao.h"

// Every stored item gets the identity its sister-company copies are known
// by. Rows of several companies under one code that the program took for
// copies of one item until now (same code, kind and description) share one.
PassoAtualizacao PassoIdentidadeItem();

void RegistrarAtualizacaoProducts();
