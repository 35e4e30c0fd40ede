#pragma once
// The unidentified deposits of the company, by number or by date, all of
// them or only the open or the closed ones; the caller's FiltroPesquisa (the
// receivable settlement asks for the open ones) is honoured. The chosen
// deposit's number comes back in CodigoSelecionado.
#include "frames/consulta_base.h"

#include <memory>

class QCheckBox;
class QRadioButton;

class Tfrmcons_deposito : public TfrmConsultaBase {
    Q_OBJECT
public:
    // status: the status filter in force, read at every listing.
    static DeclaracaoConsulta declaracao(std::shared_ptr<const QString> status = {});

    explicit Tfrmcons_deposito(QWidget* parent = nullptr);

    // "Pendente", "Baixado", or empty for every deposit.
    void filtrarStatus(const QString& status);
    const QString& statusFiltrado() const { return *status_; }

    // The search-mode box beside the date one, and the status filters (F2/F3/F4).
    QCheckBox* ckNumero = nullptr; // "Consultar pelo Número ( F5 )"
    QRadioButton* rbpendentes = nullptr;
    QRadioButton* rbbaixados = nullptr;
    QRadioButton* rbtodos = nullptr;

protected:
    // A typed number or date is gone to only when a listed deposit holds it.
    bool aceitaDigitado(const QString& texto) override;

private:
    Tfrmcons_deposito(std::shared_ptr<QString> status, QWidget* parent);
    std::shared_ptr<QString> status_;
};
