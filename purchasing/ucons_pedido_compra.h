#pragma once
// The purchase order lookup: the company's orders by number, issue date,
// supplier name or CNPJ/CPF, within a status group, with what is still to be
// billed of each. The chosen number comes back in CodigoSelecionado.
#include "frames/consulta_base.h"

#include <memory>

class QRadioButton;

// The purchase lookups whose boxes are name, CNPJ/CPF, number and date: a
// typed key keeps the CNPJ/CPF or date search in force; otherwise a digit
// searches the number and a letter or "*" the supplier's name.
int OrdemDigitadaNomeOuNumero(int ordem, QChar tecla);
// A box of those lookups, toggled by its key, with its caption on the label;
// rows of one value go by the number.
OrdemConsulta OrdemConsultaCompra(const char* coluna, const char* caixa, int tecla, const char* modo,
                                  const char* rotulo);
// What may be typed into a purchase lookup: a valid date in the date search
// ("d"), a whole number in the number search ("s"); otherwise the message is
// shown and the text is refused.
bool DigitadoDataOuNumeroAceito(const QString& modo, const QString& texto, const QString& dataInvalida,
                                const QString& numeroInvalido);

class Tfrmcons_pedido_compra : public TfrmConsultaBase {
    Q_OBJECT
public:
    // The group listed: "Pendente", "Liberado", "Faturado", "Cancelado" or
    // "Todos". A cancelled order is neither pending nor billed.
    static DeclaracaoConsulta declaracao(std::shared_ptr<QString> grupo);

    explicit Tfrmcons_pedido_compra(QWidget* parent = nullptr);

    QRadioButton* rbpendente = nullptr;
    QRadioButton* rbliberado = nullptr;
    QRadioButton* rbfaturado = nullptr;
    QRadioButton* rbcancelado = nullptr;
    QRadioButton* rbtodos = nullptr;

    void definirGrupo(const QString& grupo);

protected:
    void screenShown() override;
    bool aceitaDigitado(const QString& texto) override;

private:
    Tfrmcons_pedido_compra(std::shared_ptr<QString> grupo, QWidget* parent);
    std::shared_ptr<QString> grupo_;
};
