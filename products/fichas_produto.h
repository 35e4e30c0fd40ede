#pragma once
// The rows of the five product sheets, read apart from their layouts. A
// sheet leaves out what has no line (a product without cut rows has no cut
// group); a sheet without any line is not printed.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace db {
class Transaction;
}

enum class DocumentoFichaProduto {
    ComposicaoTecnica = 0,
    ComposicaoServico = 1,
    ListaDesenhos = 2,
    ProcessosProducao = 3,
    Cortes = 4,
};

// A sub-assembly of the product as the composition maps list it under the
// product line: the cost of one unit of it.
struct SubconjuntoFicha {
    int seq = 0;
    int codigo = 0;
    QString descricao;
    QString unidade;
    double precoCusto = 0;
};

struct DadosFichaProduto {
    QStringList campos;
    QVector<QVector<QVariant>> linhas;
    int produto = 0;
    QString descricaoProduto;
    // The composition maps.
    QList<SubconjuntoFicha> subconjuntos;
    double totalGeral = 0;
    // Document 1: the map of materials and services (false: the composition map).
    bool mapaServicos = false;

    bool vazio() const { return linhas.isEmpty(); }
    QVariant valor(int linha, const QString& campo) const { return linhas.value(linha).value(campos.indexOf(campo)); }
};

// Whether the company composes by "Base da Composição Técnica": the
// composition sheet by type of line, costs at the material's current price.
bool BaseComposicaoTecnica(const QString& tipoBase);

// Document 0 with "Base da Composição Técnica": the product's own lines, its
// cut materials (weights of the cut list for one unit) and each sub-assembly
// as its own group (its quantity in the product applied), ordered by TIPO,
// SEQUENCIAL and material description.
DadosFichaProduto FichaComposicaoSubconjunto(db::Transaction& tr, int empresa, int produto);
// Document 0 with the other base type: the product's lines at their stored
// values, the sub-assembly list and the general total.
DadosFichaProduto FichaComposicao(db::Transaction& tr, int empresa, int produto);
// Document 1: materials at the current cost and the outsourced services; a
// product without service rows gets the composition map instead.
DadosFichaProduto FichaComposicaoServico(db::Transaction& tr, int empresa, int produto, bool baseTecnica);
DadosFichaProduto FichaDesenhos(db::Transaction& tr, int empresa, int produto);
DadosFichaProduto FichaProcessos(db::Transaction& tr, int empresa, int produto);
// Document 4: the cut list for one unit, by cutting process.
DadosFichaProduto FichaCortes(db::Transaction& tr, int empresa, int produto);
