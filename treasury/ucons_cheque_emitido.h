#pragma once
// The company's issued cheques, by number or by issue date, all of them or
// only the pending or the cleared ones (cancelled ones only under "Todos").
// The chosen cheque's number comes back in CodigoSelecionado.
#include "frames/consulta_base.h"

#include <memory>

class QComboBox;

class Tfrmcons_cheque_emitido : public TfrmConsultaBase {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao(std::shared_ptr<const QString> status = {});

    explicit Tfrmcons_cheque_emitido(QWidget* parent = nullptr);

    // "Todos", "Pendente", "Baixado".
    QComboBox* cbstatus = nullptr;
    void filtrarStatus(const QString& status);

private:
    Tfrmcons_cheque_emitido(std::shared_ptr<QString> status, QWidget* parent);
    std::shared_ptr<QString> status_;
};
