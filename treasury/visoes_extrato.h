#pragma once
// The detail views of the statement's figures: each lists, read only, what
// makes up one figure of the account handed in CodigoSelecionado, ordered by
// a click on a column title. Every date rule of a view (overdue rows in red,
// maturity bands and their totals) uses one clock: the server's date read
// once when the view opens.
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_model.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QHBoxLayout;
class QPushButton;
class QTableView;
class QVBoxLayout;
class TfrmVisaoExtratoResumo;

class TfrmVisaoExtratoBase : public ui::Screen {
    Q_OBJECT
public:
    struct OrdemVisao {
        QString titulo;  // the column title clicked
        QString ordem;   // ORDER BY text (program constant); empty: keeps the order
    };

    // titulo: the caption before the account's description and code.
    TfrmVisaoExtratoBase(const QString& nomeFormulario, const QString& titulo, QWidget* parent = nullptr);
    ~TfrmVisaoExtratoBase() override;

    std::unique_ptr<db::Transaction> trvisao;
    std::unique_ptr<db::Query> qrvisao;
    QTableView* grade = nullptr;
    QPushButton* btnImprimir = nullptr; // views that print their map

    int conta() const { return conta_; }
    const QDate& hoje() const { return hoje_; }
    QString descricaoConta() const { return descricaoConta_; }
    // Reads the list again in the order of the column title given.
    void ordenarPor(const QString& titulo);
    int linhas() const;
    QVariant valor(int linha, const QString& campo) const;

    // A column and a grouping of a view's printed map.
    struct ColunaMapa {
        QString titulo;
        QString campo;
        double largura = 0; // points
        QString mascara;
    };
    struct GrupoMapa {
        QStringList chaves;
        QStringList rotulo; // fields printed as "code - name" in the header
        QString total;      // "T.O.T.A.L    B.A.N.C.O...:"
    };

protected:
    // Prints the rows given (the list shown when null) under the view's map
    // title; the summary adds the grand total of VALOR and what `resumo`
    // adds. Nothing to print: the no-data message. After a preview or a
    // print the view closes.
    void imprimirMapa(const QString& titulo, const QList<ColunaMapa>& colunas, const QList<GrupoMapa>& grupos,
                      db::RecordSet* linhas = nullptr,
                      const std::function<void(TfrmVisaoExtratoResumo&)>& resumo = {});

    // Builds the view once the subclass has declared what follows.
    // tituloInicial: the column title marked for the first order.
    void montar(const QList<ui::ColumnSpec>& colunas, const QList<OrdemVisao>& ordens, const QString& ordemInicial,
                const QString& tituloInicial, bool imprime);
    virtual QString sql() const = 0;       // program text, :EMPRESA, :CONTA and the view's own names
    virtual void vincular(db::Query&) {}
    virtual QColor corLinha(int) const { return {}; }
    // The rows the grid shows, once read: the statement's own, or a copy the
    // view keeps (and orders) itself.
    virtual db::RecordSet& linhasDaGrade(db::Query& lida) { return lida; }
    virtual void aposLer() {}
    virtual void imprimir() {}
    void ler();
    QVBoxLayout* layoutTopo() const { return topo_; }
    const QString& ordemAtual() const { return ordem_; }

    void screenShown() override;

private:
    QString titulo_;
    int conta_ = 0;
    QDate hoje_;
    QString descricaoConta_;
    QString ordem_;
    QString tituloOrdem_;
    QList<OrdemVisao> ordens_;
    QList<ui::ColumnSpec> colunas_;
    QVBoxLayout* topo_ = nullptr;
    ui::DataTableModel* modelo_ = nullptr;
};

// The summary band of a view's map, for lines of its own.
class TfrmVisaoExtratoResumo {
public:
    virtual ~TfrmVisaoExtratoResumo() = default;
    virtual void linha(const QString& rotulo, double valor) = 0;
};
