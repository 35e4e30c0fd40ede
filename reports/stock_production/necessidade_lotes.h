#pragma once
// The materials a set of production lots needs: the quantities of each
// material summed over the lots' own compositions and their sub-assemblies,
// the need in purchase units, what to buy against the stock when the
// material's stock is controlled, and the value of that purchase.
#include <QString>

#include <vector>

// One material row of a composition pass: the material's record and the
// quantity the lots need of it (composition quantity times lot quantity).
struct LinhaNecessidadeLote {
    QString estrutura;
    QString descricaoEstrutura;
    int materiaPrima = 0;
    QString descricao;
    QString unidadeCompra;
    QString unidadeConsumo;
    QString controlaEstoque;  // "2": stock is controlled
    double precoCusto = 0;
    double saldo = 0;
    double conversao = 0;     // consumption units per purchase unit
    double quantidade = 0;
};

// What one material needs, in consumption units, and the suggestion in
// purchase units with its value.
struct NecessidadeMaterial {
    LinhaNecessidadeLote material;  // the record as first met; quantidade unused
    double quantidade = 0;          // the need, rounded to three decimals
    double estoque = 0;             // the stock, three decimals
    double valor = 0;               // the cost price, three decimals
    double sugestao = 0;            // three decimals
    double total = 0;               // two decimals
};

class NecessidadeLotes {
public:
    // A row of either pass; rows without a material (code 0 or less) add
    // nothing. A material met again adds its quantity, and its suggestion and
    // value follow the summed quantity.
    void adicionar(const LinhaNecessidadeLote& linha);
    // By structure description, structure, material description and code.
    std::vector<NecessidadeMaterial> ordenadas() const;
    bool vazia() const { return itens_.empty(); }

private:
    std::vector<NecessidadeMaterial> itens_;
};
