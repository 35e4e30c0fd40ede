#pragma once
// The purchase list of quote assemblies: the quotes a filter takes (a range
// of numbers, one number, or an approval period), the cut and parts rows of
// their items' assemblies as list rows (quote item quantity × assembly
// quantity), the rows grouped by material, and the list stored with its rows
// in one transaction.
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace db {
class Database;
class Transaction;
} // namespace db

namespace montagemcompra {

struct Filtro {
    int orcamentoInicial = 0, orcamentoFinal = 0;
    QDate dataInicial, dataFinal;
    bool operator==(const Filtro&) const = default;
};
enum class Faixa { Numeros, Numero, Datas };
Faixa FaixaDoFiltro(const Filtro& f);
// The refusal of a filter without quote numbers and a valid period.
std::optional<QString> RecusaFiltro(const Filtro& f);

struct Item {
    int orcamento = 0, seqOrcamento = 0;
    int seqCorte = 0, seqPecas = 0; // the assembly row it comes from (0: none)
    int materiaPrima = 0;
    QString descricao, unidade;
    double quantidadeOrcamento = 0, quantidadeMontagem = 0;
    double quantidade = 0; // quantidadeOrcamento × quantidadeMontagem
};
// The assembly rows of the approved quotes the filter takes.
QList<Item> FiltrarMontagens(db::Transaction& tr, int empresa, const Filtro& f);

struct ItemAgrupado {
    int materiaPrima = 0;
    QString descricao, unidade;
    double quantidade = 0;
};
// Summed by material, description and unit, ordered by them.
QList<ItemAgrupado> Agrupar(const QList<Item>& itens);

struct Lista {
    int numero = 0;
    QDate data;
    Filtro filtro;
    QString status = QStringLiteral("Pendente");
    QString observacao;
    bool operator==(const Lista&) const = default;
};
int ProximoNumeroMontagem(db::Transaction& tr, int empresa);
std::optional<Lista> LerLista(db::Transaction& tr, int empresa, int numero);
QList<Item> LerItens(db::Transaction& tr, int empresa, int numero);
// A new list (novo) takes its number when inserted: `numero` when free and
// chosen, else the next free one (a number another station took meanwhile
// is drawn again once); a stored one is updated. The rows replace the
// list's stored rows. Returns the number stored. A stored list is written
// only while it is still `lida`, the list the screen read (ErroRecusa
// otherwise).
int GravarLista(const db::Database& banco, int empresa, Lista lista, bool novo, bool numeroEscolhido,
                const QList<Item>& itens, const std::optional<Lista>& lida = std::nullopt);
void ExcluirLista(const db::Database& banco, int empresa, int numero);

} // namespace montagemcompra
