#pragma once
// Trade bills or boletos of one shipped document (an internal control
// document or an invoice) through the print hub, with the external boleto
// number typed title by title. One screen declared twice: the variant says
// which document it works on.
#include "receivables/emissao_duplicata.h"
#include "platform/ui/screen.h"

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolButton;

struct VarianteExpedicao {
    QString classe;        // form class, "Tfrm..."
    QString titulo;        // caption
    QString rotuloNumero;  // label of the number field
    DocumentoExpedicao tipo = DocumentoExpedicao::ControleInterno;
    QString documento;     // the titles' kind
    QString consulta;      // the document lookup's class
    QString indice;        // IndicePesquisaNome handed to it
    QString mensagemInexistente;

    static VarianteExpedicao controleInterno();
    static VarianteExpedicao notaFiscal();
};

class Tfrmmov_expedicao_emissao_duplicata_boleto : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_expedicao_emissao_duplicata_boleto(VarianteExpedicao variante, QWidget* parent = nullptr);

    QLineEdit* edtnumero = nullptr;
    QToolButton* btnnumero = nullptr;
    QLineEdit* edtnome_cliente = nullptr;
    QPushButton* btnfiltrar = nullptr;
    QTableWidget* RxDBGrid1 = nullptr;
    QRadioButton* rbboletos = nullptr;
    QRadioButton* rbduplicatas = nullptr;
    QCheckBox* cblistar = nullptr;
    QPushButton* btnimprimir = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnSair = nullptr;

    const VarianteExpedicao& variante() const { return variante_; }
    const QList<TituloExpedicao>& titulos() const { return titulos_; }

    void edtnumeroExit();
    void edtnumeroButtonClick();
    void btnfiltrarClick();
    void btnimprimirClick();
    void btnlimparClick();

    // The hub's trade bills of the document in the hand-over globals;
    // answers whether they were printed. The boletos likewise (no answer).
    std::function<bool()> imprimirDuplicatas;
    std::function<void()> imprimirBoletos;

protected:
    void screenShown() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    int numeroDigitado() const;
    int serieAtual() const;
    bool lerDocumento(int numero);
    void mostrarTitulos();
    // Stores the boleto number typed on the row; false after a refusal was
    // told (the stored number is shown again).
    bool gravarLinha(int linha);
    void focarBoleto(int linha);

    VarianteExpedicao variante_;
    QList<TituloExpedicao> titulos_;
    bool carregando_ = false;
};
