#pragma once
// Packages of an item: the order of the measure columns the company chose,
// the volume of a package, and the item's cubage kept as the sum of them.
#include <QString>

#include <array>

namespace db {
class Transaction;
}

enum class MedidaEmbalagem { Altura, Largura, Comprimento };

// The three measure columns in the order of ORDEM_EMBALAGEM_PRODUTO ("Altura,
// Espessura, Comprimento"; "Espessura" names the width). A position whose
// name is missing, unknown or already taken gets the measure the default
// order leaves for it, so each measure has one column.
std::array<MedidaEmbalagem, 3> OrdemColunasEmbalagem(const QString& ordem);

// Width (plus the sill when it is used) × height × length, rounded to the
// cubage decimals.
double VolumeEmbalagem(double largura, double altura, double comprimento, double soleira, bool usaSoleira,
                       int casas);

// Inside the caller's transaction, with the item's row locked: the item's
// CUBAGEM becomes the sum of its package volumes, rounded to casas; with
// medidas, its length, width and height those of that package (5 decimals).
struct MedidasEmbalagem {
    double comprimento = 0, largura = 0, altura = 0;
};
void AtualizarCubagemItem(db::Transaction& tr, int empresa, int produto, int casas,
                          const MedidasEmbalagem* medidas = nullptr);
