#pragma once
// Moves every customer of the current company from one sales representative
// to another in one statement, optionally only the customers of one region.
#include "platform/ui/screen.h"

#include <memory>
#include <optional>

class CampoCodigoRelatorio;
class QPushButton;

namespace db {
class Transaction;
}

// The customers of the company with the old representative (and the region,
// when given) get the new one, in the caller's transaction; the count moved.
int AlterarRepresentanteClientes(db::Transaction& tr, int empresa, int antigo, int novo, std::optional<int> regiao);

class Tfrmmov_alteracao_representante_cliente : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_alteracao_representante_cliente(QWidget* parent = nullptr);
    ~Tfrmmov_alteracao_representante_cliente() override;

    CampoCodigoRelatorio* representanteAtual = nullptr;
    CampoCodigoRelatorio* regiao = nullptr;
    CampoCodigoRelatorio* representanteNovo = nullptr;
    QPushButton* btnalterar = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnsair = nullptr;

    void btnalterarClick(); // "&Alterar", F10
    void btnlimparClick();  // "&Limpar", F5, and on show

protected:
    void screenShown() override;
    void screenClosing() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // A region typed that names no region: told, the focus kept there.
    bool regiaoDesconhecida();
    std::unique_ptr<db::Transaction> tr_;
};
