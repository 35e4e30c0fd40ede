#pragma once
// The simple purchase order lookup: the company's orders by number or by
// supplier name ("*" searches names containing the text). The chosen number
// comes back in CodigoSelecionado.
#include "frames/consulta_base.h"

#include <functional>
#include <memory>

class QCheckBox;

class Tfrmcons_ordem_compra : public TfrmConsultaBase {
    Q_OBJECT
public:
    // ordem answers the order in force when the lookup reads (0: by supplier).
    static DeclaracaoConsulta declaracao(std::shared_ptr<std::function<int()>> ordem);

    explicit Tfrmcons_ordem_compra(QWidget* parent = nullptr);

    QCheckBox* cbfornecedor = nullptr;

protected:
    void screenShown() override;
    bool aceitaDigitado(const QString& texto) override;

private:
    Tfrmcons_ordem_compra(std::shared_ptr<std::function<int()>> ordem, QWidget* parent);
};
