#pragma once
// The filter of the customer lookup: by sales representative, state, city
// and line of business. What it chooses restricts one listing of the lookup.
#include "frames/consulta_base.h"
#include "platform/ui/screen.h"

#include <memory>
#include <optional>

class CampoCodigoRelatorio;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace db {
class Transaction;
}

// The conditions the dialog chose: each kept only when its row exists.
struct FiltroCliente {
    std::optional<int> vendedor;
    QString estado;
    QString cidade; // as typed, trimmed
    std::optional<int> ramoAtividade;
    bool vazio() const { return !vendedor && estado.isEmpty() && cidade.isEmpty() && !ramoAtividade; }
};

// The filter as conditions of the customer lookup, every value bound.
CondicoesConsulta CondicoesFiltroCliente(const FiltroCliente& filtro);

class Tfrmcons_cliente_filtro : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmcons_cliente_filtro(QWidget* parent = nullptr);
    ~Tfrmcons_cliente_filtro() override;

    CampoCodigoRelatorio* representante = nullptr;
    QLineEdit* edtestado = nullptr;
    QToolButton* btnestado = nullptr;
    QLineEdit* edtnome_estado = nullptr;
    QLineEdit* edtcidade = nullptr;
    CampoCodigoRelatorio* ramo = nullptr;
    QPushButton* btnFiltrar = nullptr;
    QPushButton* btnLimpar = nullptr;
    QPushButton* btnSair = nullptr;

    // "&Filtrar": the conditions read from the fields, and the dialog closes.
    void filtrar();
    // "&Limpar", F5.
    void limpar();
    // What "&Filtrar" chose; empty after "&Sair".
    const FiltroCliente& filtro() const { return filtro_; }

protected:
    void screenShown() override;

private:
    std::optional<QString> nomeEstado(const QString& estado);
    // The state typed read: its name shown, a blank field emptying it; one not
    // on file refused where it was typed. False when refused.
    bool sairEstado();
    void pesquisarEstado();

    std::unique_ptr<db::Transaction> tr_;
    FiltroCliente filtro_;
};
