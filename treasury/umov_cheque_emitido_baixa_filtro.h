#pragma once
// Filter of the issued-cheque clearing list: supplier, issue dates and due
// dates, kept in the shared values below until the clearing screen closes.
#include "platform/ui/screen.h"
#include "treasury/cheques_emitidos.h"

class QCheckBox;
class QLineEdit;

// Dates as "mm/dd/yyyy" (month first), empty for no filter; supplier 0 for none.
inline int FiltroFornecedorChequeEmitido = 0;
inline QString FiltroEmissaoInicialChequeEmitido;
inline QString FiltroEmissaoFinalChequeEmitido;
inline QString FiltroVencimentoInicialChequeEmitido;
inline QString FiltroVencimentoFinalChequeEmitido;
void ReiniciarFiltroChequeEmitido();
// The stored values as the list reads them.
FiltroChequesEmitidos FiltroChequeEmitidoAtual();

class Tfrmmov_cheque_emitido_baixa_filtro : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_cheque_emitido_baixa_filtro(QWidget* parent = nullptr);

    QCheckBox* ckfornecedor = nullptr;
    QLineEdit* edtfornecedor = nullptr;
    QLineEdit* edtnome_fornecedor = nullptr;
    QCheckBox* ckemissao = nullptr;
    QLineEdit* edtemissao_inicial = nullptr;
    QLineEdit* edtemissao_final = nullptr;
    QCheckBox* ckvencimento = nullptr;
    QLineEdit* edtvencimento_inicial = nullptr;
    QLineEdit* edtvencimento_final = nullptr;

    void btnfiltrarClick();
    void btnlimparClick();
    // Reads the supplier typed: inactive ones are refused, unknown ones emptied.
    // The supplier in the field read: false when it is refused (not on file,
    // told where it was typed with the typing kept; inactive, told and
    // emptied). One not `digitado` (the filter remembered) is emptied unsaid.
    bool lerFornecedor(bool digitado = true);

protected:
    void screenShown() override;

private:
    void pesquisarFornecedor();
};
