#pragma once
// One purchase or sales invoice shown read-only, as the goods-operation
// registers and the consultation's invoice views show it: the header in rows
// of labelled fields, the item grid, the totals below it. The screens declare
// what they show; the panel reads it from the invoice's query.
#include "platform/ui/screen.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace db {
class Query;
class Transaction;
} // namespace db

struct CampoVisaoNota {
    QString coluna, rotulo;
    // "" text, a number mask (",0.00"), "data", "marca" (a check box, "2"
    // ticked), or "0000000000" (the number with leading zeros).
    QString formato;
    int largura = 1; // stretch within its row
};

struct LinhaVisaoNota {
    QString grupo; // a framed group's title, or none
    QList<CampoVisaoNota> campos;
};

struct ColunaVisaoNota {
    QString coluna, rotulo, formato;
    int largura = 90;
};

struct DeclaracaoVisaoNota {
    QList<LinhaVisaoNota> cabecalho;
    QList<ColunaVisaoNota> colunas;
    QList<LinhaVisaoNota> rodape;
};

// The purchase invoice: ENTRADA with the names of its supplier, nature,
// carrier, freight modality and account; the condition selects it.
QString SqlNotaCompraOperacao(const QString& condicao);
QString SqlItensNotaCompraOperacao();
DeclaracaoVisaoNota DeclaracaoVisaoNotaCompra();
// The sales invoice: NOTA with its freight modality and the customer's whole
// address in one text.
QString SqlNotaVendaOperacao();
QString SqlItensNotaVendaOperacao();
// The view adds the status, the order and the items' references.
DeclaracaoVisaoNota DeclaracaoVisaoNotaVenda(bool visao);

class PainelNotaOperacao : public QWidget {
    Q_OBJECT
public:
    PainelNotaOperacao(DeclaracaoVisaoNota declaracao, db::Query& itens, QWidget* parent);
    // Fills every field from the invoice's current row (nullptr: empties them).
    void mostrar(const db::Query* nota);
    // The field showing a column (nullptr when not declared).
    QLineEdit* campo(const QString& coluna) const;
    QCheckBox* marca(const QString& coluna) const;
    QTableView* grade = nullptr;

private:
    void adicionarLinhas(class QVBoxLayout* destino, const QList<LinhaVisaoNota>& linhas);
    DeclaracaoVisaoNota d_;
    QList<QPair<CampoVisaoNota, QWidget*>> campos_;
};

// ---- The consultation's read-only invoice views -------------------------

// One invoice handed over in NumeroDocumento / SerieDocumento (and, for a
// purchase, CnpjCpfDocumento): shown, nothing typed, only "Sair".
class TfrmVisaoNotaOperacao : public ui::Screen {
    Q_OBJECT
public:
    ~TfrmVisaoNotaOperacao() override;
    PainelNotaOperacao* painel = nullptr;
    QPushButton* btnSair = nullptr;
    bool notaEncontrada() const;

protected:
    struct Declaracao {
        QString formulario, titulo, sqlNota, sqlItens;
        DeclaracaoVisaoNota visao;
        // Binds the invoice query from the hand-over, then the items' from the invoice row.
        std::function<void(db::Query& nota)> vincularNota;
        std::function<void(db::Query& itens, const db::Query& nota)> vincularItens;
    };
    TfrmVisaoNotaOperacao(Declaracao declaracao, QWidget* parent);

private:
    std::unique_ptr<db::Transaction> tr_;
    std::unique_ptr<db::Query> nota_, itens_;
};
